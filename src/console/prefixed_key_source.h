#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <utility>

#include "console/key_source.h"

namespace velmorin::console {

// A key source that first gives bytes already read from its source (keys typed while the
// terminal was being asked something), then whatever the source gives.
class PrefixedKeySource final : public KeySource {
 public:
  PrefixedKeySource(std::string prefix, std::unique_ptr<KeySource> source)
      : prefix_(std::move(prefix)), source_(std::move(source)) {}

  InputChunk Read(std::chrono::milliseconds wait) override {
    if (prefix_.empty()) return source_->Read(wait);
    return {InputStatus::kBytes, std::exchange(prefix_, {})};
  }

 private:
  std::string prefix_;
  std::unique_ptr<KeySource> source_;
};

}  // namespace velmorin::console
