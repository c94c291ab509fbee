#include "engine/entity_decoding.h"

#include <array>

namespace velmorin::engine {
namespace {

struct EntityRow {
  std::string_view name;
  char letter;
};

constexpr std::array<EntityRow, 8> kEntityTable{{
    {"aring", '\x86'},
    {"Aring", '\x8F'},
    {"auml", '\x84'},
    {"Auml", '\x8E'},
    {"ouml", '\x94'},
    {"Ouml", '\x99'},
    {"eacute", '\x82'},
    {"Eacute", '\x90'},
}};

// The line steps carry a letter as a byte of its own, which must not look like a step.
static_assert([] {
  for (const EntityRow& row : kEntityTable) {
    if (static_cast<unsigned char>(row.letter) < 0x20) return false;
  }
  return true;
}());

static_assert(kLongestEntityName < 8);

// A name of the table is letters only, so one holds no byte that ends an entity or a tag.
static_assert([] {
  for (const EntityRow& row : kEntityTable) {
    for (const char c : row.name) {
      if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    }
  }
  return true;
}());

// The keys are looked up by a hash without collisions among them: the top bits of the key
// times a multiplier, found at compile time.
constexpr int kSlotBits = 4;

constexpr std::size_t SlotOf(std::uint64_t key, std::uint64_t multiplier) {
  return static_cast<std::size_t>((key * multiplier) >> (64 - kSlotBits));
}

constexpr std::uint64_t kMultiplier = [] {
  for (std::uint64_t multiplier = 0x9E3779B97F4A7C15ull;; multiplier += 2) {
    bool taken[1 << kSlotBits] = {};
    bool distinct = true;
    for (const EntityRow& row : kEntityTable) {
      bool& slot = taken[SlotOf(EntityKey(row.name), multiplier)];
      distinct = distinct && !slot;
      slot = true;
    }
    if (distinct) return multiplier;
  }
}();

struct Slot {
  std::uint64_t key = ~std::uint64_t{0};  // no name's key: a key's top byte is its length
  char letter = 0;
};

constexpr auto kSlots = [] {
  std::array<Slot, std::size_t{1} << kSlotBits> slots{};
  for (const EntityRow& row : kEntityTable) {
    const std::uint64_t key = EntityKey(row.name);
    slots[SlotOf(key, kMultiplier)] = {key, row.letter};
  }
  return slots;
}();

}  // namespace

std::optional<char> DecodeEntityKey(std::uint64_t key) {
  const Slot& slot = kSlots[SlotOf(key, kMultiplier)];
  if (slot.key == key) return slot.letter;
  return std::nullopt;
}

std::optional<char> DecodeEntity(std::string_view name) {
  if (name.size() > kLongestEntityName) return std::nullopt;
  return DecodeEntityKey(EntityKey(name));
}

}  // namespace velmorin::engine
