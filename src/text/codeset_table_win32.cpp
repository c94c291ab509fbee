#include <string>

#include "text/codeset_table.h"

namespace velmorin::text {
namespace {

constexpr unsigned char kFirstNonAscii = 0x80;
constexpr unsigned char kDelete = 0x7F;
constexpr unsigned char kNoBreakSpace = 0xFF;  // blank, as the entry field's empty columns

}  // namespace

// Windows has no iconv, and its consoles take code page 437 itself: every codeset is taken as
// ASCII, the printable characters shown as they are and the rest as the stand-in.
CodesetTable::CodesetTable(const std::string& /*codeset*/) {
  for (std::size_t i = 0; i < shown_.size(); ++i) {
    const auto b = static_cast<unsigned char>(i);
    if (b >= 0x20 && b < kDelete) {
      shown_[i] = std::string(1, static_cast<char>(b));
    } else {
      shown_[i] = b == 0 || b == kNoBreakSpace ? " " : std::string(1, kStandIn);
    }
    if (b < kFirstNonAscii) cp437_of_[i] = b;
  }
}

}  // namespace velmorin::text
