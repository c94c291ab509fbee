#include "console/extended_keys.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "text/ascii.h"

namespace velmorin::console {
namespace {

// The scan codes of the PC's extended keys, by modifier.
struct ModifiedCodes {
  NamedKey key;
  unsigned char plain;
  unsigned char shift;
  unsigned char ctrl;
  unsigned char alt;
};
constexpr std::array<ModifiedCodes, 22> kModifiedCodes = {{
    {NamedKey::kUp, 0x48, 0x48, 0x8D, 0x98},     {NamedKey::kDown, 0x50, 0x50, 0x91, 0xA0},
    {NamedKey::kLeft, 0x4B, 0x4B, 0x73, 0x9B},   {NamedKey::kRight, 0x4D, 0x4D, 0x74, 0x9D},
    {NamedKey::kHome, 0x47, 0x47, 0x77, 0x97},   {NamedKey::kEnd, 0x4F, 0x4F, 0x75, 0x9F},
    {NamedKey::kPageUp, 0x49, 0x49, 0x84, 0x99}, {NamedKey::kPageDown, 0x51, 0x51, 0x76, 0xA1},
    {NamedKey::kInsert, 0x52, 0x52, 0x92, 0xA2}, {NamedKey::kDelete, 0x53, 0x53, 0x93, 0xA3},
    {NamedKey::kF1, 0x3B, 0x54, 0x5E, 0x68},     {NamedKey::kF2, 0x3C, 0x55, 0x5F, 0x69},
    {NamedKey::kF3, 0x3D, 0x56, 0x60, 0x6A},     {NamedKey::kF4, 0x3E, 0x57, 0x61, 0x6B},
    {NamedKey::kF5, 0x3F, 0x58, 0x62, 0x6C},     {NamedKey::kF6, 0x40, 0x59, 0x63, 0x6D},
    {NamedKey::kF7, 0x41, 0x5A, 0x64, 0x6E},     {NamedKey::kF8, 0x42, 0x5B, 0x65, 0x6F},
    {NamedKey::kF9, 0x43, 0x5C, 0x66, 0x70},     {NamedKey::kF10, 0x44, 0x5D, 0x67, 0x71},
    {NamedKey::kF11, 0x85, 0x87, 0x89, 0x8B},    {NamedKey::kF12, 0x86, 0x88, 0x8A, 0x8C},
}};
static_assert(kModifiedCodes[static_cast<std::size_t>(NamedKey::kF12)].key == NamedKey::kF12);

// Alt with a character: the keys of a row of the keyboard have consecutive scan codes.
struct AltRow {
  std::string_view keys;
  unsigned char first;
};
constexpr std::array<AltRow, 9> kAltRows = {{
    {"\b", 0x0E},
    {"\t", 0xA5},
    {"qwertyuiop[]", 0x10},
    {"\r", 0x1C},
    {"asdfghjkl;'`", 0x1E},
    {"\\zxcvbnm,./", 0x2B},
    {"1234567890-=", 0x78},
    // Backspace and Enter as terminals send them
    {"\x7f", 0x0E},
    {"\n", 0x1C},
}};

std::string Extended(unsigned char scan) {
  return std::string{'\0', static_cast<char>(scan)};
}

}  // namespace

std::string ExtendedKey(NamedKey key, KeyModifier modifier) {
  // The rows are in the order of the keys.
  const ModifiedCodes& codes = kModifiedCodes[static_cast<std::size_t>(key)];
  switch (modifier) {
    case KeyModifier::kNone:
      return Extended(codes.plain);
    case KeyModifier::kShift:
      return Extended(codes.shift);
    case KeyModifier::kCtrl:
      return Extended(codes.ctrl);
    case KeyModifier::kAlt:
      return Extended(codes.alt);
  }
  return Extended(codes.plain);
}

std::optional<std::string> AltKey(char typed) {
  const char key = text::AsciiLower(typed);
  for (const AltRow& row : kAltRows) {
    const std::size_t at = row.keys.find(key);
    if (at != std::string_view::npos) {
      return Extended(static_cast<unsigned char>(row.first + at));
    }
  }
  return std::nullopt;
}

}  // namespace velmorin::console
