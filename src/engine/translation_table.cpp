#include "engine/translation_table.h"

namespace velmorin::engine {
namespace {

// 64 letters, digits and "!", the double quote, then 27 signs and eight letters of each set.
constexpr char kSource[] =
    " abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890!"
    "\""
    "#%&/()=+?'*@\x9C${[]}\\^~;:_,.-"
    "\xE5\xE4\xF6\xFC\xC5\xC4\xD6\xDC";
constexpr char kTarget[] =
    " abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890!"
    "\""
    "#%&/()=+?'*@\x9C${[]}\\^~;:_,.-"
    "\x86\x84\x94\x81\x8F\x8E\x99\x9A";

static_assert(sizeof kSource - 1 == 100 && sizeof kTarget - 1 == 100);

}  // namespace

std::string_view SourceAlphabet() { return {kSource, sizeof kSource - 1}; }
std::string_view TargetAlphabet() { return {kTarget, sizeof kTarget - 1}; }

TranslationTable::TranslationTable() {
  const std::string_view source = SourceAlphabet();
  const std::string_view target = TargetAlphabet();
  // Walk backwards so that the first position of a byte wins, as a search from the front finds.
  for (std::size_t i = source.size(); i-- > 0;) {
    table_[static_cast<std::uint8_t>(source[i])] = static_cast<std::uint8_t>(target[i]);
  }
}

const TranslationTable& Translation() {
  static const TranslationTable table;
  return table;
}

}  // namespace velmorin::engine
