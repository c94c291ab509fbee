/*
 * Asks the C library which codeset the environment's locale uses, once per process.
 */
#include <langinfo.h>

#include <algorithm>
#include <clocale>
#include <string>

#include "console/cp437.h"

namespace velmorin::console {

bool LocaleIsUtf8() {
  static const bool kIsUtf8 = [] {
    // Until this call a program runs in the "C" locale, whose codeset nl_langinfo would report.
    std::setlocale(LC_CTYPE, "");
    const char* name = nl_langinfo(CODESET);
    std::string codeset = name != nullptr ? name : "";
    std::transform(codeset.begin(), codeset.end(), codeset.begin(), [](char c) {
      return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    });
    return codeset == "UTF-8" || codeset == "UTF8";
  }();
  return kIsUtf8;
}

}  // namespace velmorin::console
