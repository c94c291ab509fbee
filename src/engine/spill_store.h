#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace velmorin::engine {

// Bytes set aside outside memory while a conversion runs, read back later: a temporary file
// that nobody else can open and that is gone however the run ends. Both calls may throw when
// the store fails (a full disk); the engine lets the exception pass.
class SpillStore {
 public:
  virtual ~SpillStore() = default;
  // Appends `bytes` after those appended before.
  virtual void Append(std::string_view bytes) = 0;
  // Reads the bytes from `offset` on into `buffer`; returns how many came (fewer only at the
  // end of what was appended).
  virtual std::size_t ReadAt(std::uint64_t offset, std::span<char> buffer) = 0;
};

// Makes the stores, each empty; given to the engine by its caller.
class SpillStores {
 public:
  virtual ~SpillStores() = default;
  virtual std::unique_ptr<SpillStore> Create() = 0;
};

}  // namespace velmorin::engine
