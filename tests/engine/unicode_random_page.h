#pragma once

#include <random>
#include <string>

#include "random_page.h"

namespace velmorin::testing {

// A random page for the /Unicode conversion: two random pages of the vocabulary, read as UTF-8
// when it is valid UTF-8, else as Windows-1252, or now and then declared UTF-8 by a meta tag
// or a byte order mark.
inline std::string RandomUnicodePage(std::mt19937& random) {
  std::string page = RandomPage(random) + RandomPage(random);
  switch (random() % 8) {
    case 0:
      return "<meta charset=utf-8>" + page;
    case 1:
      return "\xEF\xBB\xBF" + page;
    default:
      return page;
  }
}

}  // namespace velmorin::testing
