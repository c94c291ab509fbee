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

}  // namespace

std::optional<char> DecodeEntity(std::string_view name) {
  for (const EntityRow& row : kEntityTable) {
    if (row.name == name) return row.letter;
  }
  return std::nullopt;
}

}  // namespace velmorin::engine
