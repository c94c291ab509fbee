#pragma once

#include <random>
#include <string>
#include <vector>

#include "random_page.h"

namespace velmorin::testing {

// A random page for the /Unicode conversion: the pieces of RandomPage and characters,
// references and bytes that matter to it, in UTF-8, Windows-1252 (any byte that is not valid
// UTF-8 makes it so) or, now and then, declared.
inline std::string RandomUnicodePage(std::mt19937& random) {
  static const std::vector<std::string> pieces = {
      "é",
      "中文",
      "字",
      "e\u0301",
      "\u0301\u0301\u0301",
      "😀",
      "👨\u200D👩\u200D👧",
      "\U0001F1EB\U0001F1F7",
      "\u00A0",
      "\u2003",
      "\u3000",
      "\xC2\x85",
      "\xC2\x81",
      "\t",
      "\x7F",
      "\x01",
      "`",
      "|",
      "&amp;",
      "&amp",
      "&lt;b&gt;",
      "&notit;",
      "&notin;",
      "&hellip",
      "&hellip;",
      "&NotEqualTilde;",
      "&#233;",
      "&#xE9;",
      "&#x1F600;",
      "&#0;",
      "&#xD800;",
      "&#x80;",
      "&#9;",
      "&#32;",
      "&#x301;",
      "&#2;",
      "&#3;",
      "&#4;",
      "&#x5;",
      "&#10;",
      "&#13;",
      "&#",
      "&#x",
      "&#12",
      "&x",
      "&",
      "&nbsp;",
      "&copy",
      "&Eacute",
      "&unknown;",
      "\xFF",
      "\xE2\x80",
      "\x93",
      std::string(40, 'W'),
      "ααααααααααααααααααααααααα",
      "中中中中中中中中中中中中中中中中中中中",
      "\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301",
      std::string(20, 'x') +
          "\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301"
          "\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301"
          "\u0301\u0301\u0301\u0301\u0301\u0301\u0301",
  };
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> count(0, 300);
  std::string page = RandomPage(random);
  for (int n = count(random); n > 0; --n) {
    page += pieces[pick(random)];
    if (n % 3 == 0) page += RandomPage(random).substr(0, 12);
  }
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
