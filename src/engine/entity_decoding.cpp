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

// The names as keys, in the table's order.
constexpr auto kKeys = [] {
  std::array<std::uint64_t, kEntityTable.size()> keys{};
  for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = EntityKey(kEntityTable[i].name);
  return keys;
}();

}  // namespace

std::optional<char> DecodeEntityKey(std::uint64_t key) {
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    if (kKeys[i] == key) return kEntityTable[i].letter;
  }
  return std::nullopt;
}

std::optional<char> DecodeEntity(std::string_view name) {
  if (name.size() > kLongestEntityName) return std::nullopt;
  return DecodeEntityKey(EntityKey(name));
}

}  // namespace velmorin::engine
