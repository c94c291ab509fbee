#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "engine/readable/html_token.h"

namespace velmorin::testing {

// Tokens written one a line, as the differential test's dump and its model print them:
//   C<text>   characters (adjacent runs joined)      S<name> / S/<name>  start tag (/:
//   self-closing) E<name>   end tag                                M comment   D doctype   F end of
//   file
// A start tag's attributes follow its name, each as TAB name TAB value. Bytes below 0x20,
// 0x7F and "\" are written as \xHH so that a line is one token.
class TokenLines {
 public:
  void Add(const readable::Token& token) {
    using readable::TokenKind;
    if (token.kind == TokenKind::kCharacters) {
      characters_.append(token.text);
      ++character_runs_;
      return;
    }
    EndCharacters();
    switch (token.kind) {
      case TokenKind::kStartTag:
        lines_ += token.self_closing ? "S/" : "S";
        Escaped(token.name);
        for (const readable::Attribute& attribute : token.attributes) {
          lines_ += '\t';
          Escaped(attribute.name);
          lines_ += '\t';
          Escaped(attribute.value);
        }
        break;
      case TokenKind::kEndTag:
        lines_ += 'E';
        Escaped(token.name);
        break;
      case TokenKind::kComment:
        lines_ += 'M';
        break;
      case TokenKind::kDoctype:
        lines_ += 'D';
        break;
      case TokenKind::kEndOfFile:
        lines_ += 'F';
        break;
      case TokenKind::kCharacters:
        break;
    }
    lines_ += '\n';
  }

  // The lines so far, characters not yet ended included.
  std::string Lines() {
    EndCharacters();
    return lines_;
  }
  // How many kCharacters tokens came.
  std::size_t CharacterRuns() const { return character_runs_; }

 private:
  void EndCharacters() {
    if (characters_.empty()) return;
    lines_ += 'C';
    Escaped(characters_);
    lines_ += '\n';
    characters_.clear();
  }
  void Escaped(std::string_view bytes) {
    for (const char b : bytes) {
      const auto u = static_cast<unsigned char>(b);
      if (u < 0x20 || u == 0x7F || b == '\\') {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\x%02X", u);
        lines_ += escape;
      } else {
        lines_ += b;
      }
    }
  }

  std::string lines_;
  std::string characters_;
  std::size_t character_runs_ = 0;
};

}  // namespace velmorin::testing
