#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/spill_store.h"

namespace velmorin::readable {

// The numbered targets of a page's links, in the order their numbers were given. The same
// target keeps its number. The targets are held in memory up to `held_bytes`; past that they
// go to a spill store (when one is given) and only a 64-bit hash of each stays: from then on
// two targets with the same hash count as one (a chance of about n^2 / 2^65 among n targets),
// and the targets remembered for that are held to kMaxRemembered, so that a target first
// seen after that many others gets a number of its own each time. Memory stays within
// held_bytes + the table of hashes (kMaxRemembered * 32 bytes at most) + one target.
class LinkReferences {
 public:
  static constexpr std::size_t kHeldBytes = std::size_t{1} << 20;
  static constexpr std::size_t kMaxRemembered = std::size_t{1} << 17;

  explicit LinkReferences(engine::SpillStores* spill, std::size_t held_bytes = kHeldBytes);
  ~LinkReferences();
  LinkReferences(const LinkReferences&) = delete;
  LinkReferences& operator=(const LinkReferences&) = delete;

  // The page's base address, from its first base element with an href: the targets after it
  // are resolved against it.
  void SetBase(std::string_view href);
  // The number of the link to `href` (an attribute's value as the page has it), or 0 when its
  // target is not listed (IsListedTarget) or resolves to nothing.
  std::uint64_t Number(std::string_view href);
  std::uint64_t Count() const { return count_; }
  bool Spilled() const { return store_ != nullptr; }
  // Each target in the order of its number, from 1 on.
  void ForEach(const std::function<void(std::uint64_t, std::string_view)>& each);

 private:
  struct Entry {
    std::uint64_t hash = 0;
    std::uint64_t number = 0;  // 0: a free slot
  };
  std::string_view HeldTarget(std::uint64_t number) const;
  std::uint64_t Find(std::uint64_t hash, std::string_view target, std::size_t& slot) const;
  void Remember(std::uint64_t hash, std::uint64_t number, std::size_t slot);
  void Grow();
  void Hold(std::string_view target);

  engine::SpillStores* spill_;
  std::size_t held_bytes_;
  bool has_base_ = false;
  std::string base_;
  std::string cleaned_;
  std::string target_;
  std::uint64_t count_ = 0;
  // The targets not yet spilled, each ended by a line feed (a clean target holds none); while
  // nothing is spilled, where each begins.
  std::string held_;
  std::vector<std::uint32_t> starts_;
  std::vector<Entry> table_;
  std::size_t remembered_ = 0;
  std::unique_ptr<engine::SpillStore> store_;
};

}  // namespace velmorin::readable
