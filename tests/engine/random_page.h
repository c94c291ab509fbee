#pragma once

#include <random>
#include <string>
#include <vector>

namespace velmorin::testing {

// A random page built from the bytes and words that matter to the engine.
inline std::string RandomPage(std::mt19937& random) {
  static const std::vector<std::string> pieces = {
      "<",
      ">",
      "&",
      ";",
      "\n",
      "\r",
      " ",
      " ",
      " ",
      "  ",
      "a",
      "b",
      "word",
      "xyzzy",
      "\t",
      "<br>",
      "<p>",
      "</p>",
      "<center>",
      "</center>",
      "<title>",
      "</title>",
      "<html>",
      "</html>",
      "<body>",
      "</body>",
      "<h1>",
      "</h2>",
      "&auml;",
      "&ouml",
      "&Eacute;",
      "\xE5",
      "\xC3\xA5",
      "supercalifragilisticexpialidocious",
      "<BR>",
      "<tr>",
      "-",
      "\x9C",
      std::string(45, 'L'),
      std::string(25, ' '),
      // Tags with no rule beside words that have one, in both cases.
      "<td>",
      "</td>",
      "<pre>",
      "<b>",
      "</b>",
      "<a href=\"x\">",
      "<body bgcolor=white>",
      "</TR>",
      "<Blockquote>",
      "</blockquote>",
      "<h>",
      "</h>",
      "<P>",
      "<p >",
      "<Center>",
      "</TITLE>",
  };
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> count(0, 400);
  std::string page;
  for (int n = count(random); n > 0; --n) page += pieces[pick(random)];
  return page;
}

}  // namespace velmorin::testing
