#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "pipeline/slice_conversion.h"

namespace velmorin::testing {

// A page in memory as the slices read it, at any offset. Reading past `fail_at` throws, as a
// file that can no longer be read does.
class StringSlices : public pipeline::SliceSource {
 public:
  explicit StringSlices(std::string_view bytes, std::uint64_t fail_at = ~std::uint64_t{0})
      : bytes_(bytes), fail_at_(fail_at) {}
  std::size_t ReadAt(std::uint64_t offset, std::span<char> buffer) override {
    if (offset + buffer.size() > fail_at_) throw std::runtime_error("cannot read");
    if (offset >= bytes_.size()) return 0;
    const std::size_t n = std::min<std::size_t>(buffer.size(), bytes_.size() - offset);
    std::memcpy(buffer.data(), bytes_.data() + offset, n);
    return n;
  }

 private:
  std::string bytes_;
  std::uint64_t fail_at_;
};

}  // namespace velmorin::testing
