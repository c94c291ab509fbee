/*
 * Finds the encoding of the POSIX locale from the name of its codeset. The name is read once and
 * kept; the encoding and the conversion table are both derived from it, so they agree for as long
 * as the program runs.
 */
#include <langinfo.h>

#include <clocale>
#include <string>

#include "text/ascii.h"
#include "text/codeset_table.h"
#include "text/cp437.h"

namespace velmorin::text {
namespace {

// The codeset of LC_CTYPE as the environment sets it, in upper case.
const std::string& LocaleCodeset() {
  static const std::string kCodeset = [] {
    // This must come before nl_langinfo: a program starts in the "C" locale, and its codeset would
    // be reported instead.
    std::setlocale(LC_CTYPE, "");
    const char* name = nl_langinfo(CODESET);
    std::string codeset = name != nullptr ? name : "";
    for (char& c : codeset) c = text::AsciiUpper(c);
    return codeset;
  }();
  return kCodeset;
}

}  // namespace

bool LocaleIsUtf8() {
  return LocaleCodeset() == "UTF-8" || LocaleCodeset() == "UTF8";
}

TextEncoding LocaleEncoding() {
  if (LocaleIsUtf8()) return TextEncoding::kUtf8;
  if (LocaleCodeset() == "IBM437" || LocaleCodeset() == "CP437") return TextEncoding::kCp437;
  return TextEncoding::kCodeset;
}

const CodesetTable& LocaleCodesetTable() {
  static const CodesetTable kTable(LocaleCodeset());
  return kTable;
}

}  // namespace velmorin::text
