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

// The names are a few bytes long: a plain loop beats a call of memcmp.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<char> DecodeEntity(std::string_view name) {
  for (const EntityRow& row : kEntityTable) {
    if (SameName(row.name, name)) return row.letter;
  }
  return std::nullopt;
}

}  // namespace velmorin::engine
