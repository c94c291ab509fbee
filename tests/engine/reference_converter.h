#pragma once

#include <string>
#include <string_view>

#include "plain_lines.h"

namespace velmorin::testing {

// A deliberately plain model of the conversion: it holds the whole pending text and the whole
// tag and entity texts, and follows the rules step by step with no shortcut. The engine, which
// writes lines early and keeps only bounded texts, must give the same bytes.
class ReferenceConverter {
 public:
  ReferenceConverter(double width, bool centring) : lines_(width, centring) {}

  void Feed(std::string_view bytes) {
    for (char c : bytes) Byte(static_cast<unsigned char>(c));
  }
  std::string Finish() { return lines_.Finish(); }

 private:
  // Code page 437 bytes, one column each; a line may be cut between any two.
  struct CodePage437 {
    static unsigned Columns(char32_t /*c*/) { return 1; }
    static void Append(std::string& out, char32_t c) { out += static_cast<char>(c); }
    struct Clusters {
      static bool BreakBefore(char32_t /*c*/) { return true; }
    };
  };

  static int Translate(unsigned char b) {
    static const std::string source =
        std::string(" abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890!\"") +
        "#%&/()=+?'*@\x9C${[]}\\^~;:_,.-\xE5\xE4\xF6\xFC\xC5\xC4\xD6\xDC";
    static const std::string target =
        std::string(" abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890!\"") +
        "#%&/()=+?'*@\x9C${[]}\\^~;:_,.-\x86\x84\x94\x81\x8F\x8E\x99\x9A";
    // The two strings run in parallel. The cast keeps a byte such as 0x86 at 134, so that -1 can
    // only mean a byte to drop.
    const std::size_t at = source.find(static_cast<char>(b));
    return at == std::string::npos ? -1 : static_cast<unsigned char>(target[at]);
  }

  void Byte(unsigned char b) {
    if (b == 10) {
      lines_.LineFeed();
    } else if (b == '<') {
      in_tag_ = true;
      tag_.clear();
    } else if (b == '>') {
      in_tag_ = false;
      Tag();
    } else if (in_tag_) {
      tag_ += static_cast<char>(b);
    } else if (!lines_.TextOn()) {
    } else if (b == '&') {
      in_entity_ = true;
      entity_.clear();
    } else if (b == ';' && in_entity_) {
      in_entity_ = false;
      Entity();
    } else if (in_entity_) {
      entity_ += static_cast<char>(b);
    } else if (const int t = Translate(b); t >= 0) {
      lines_.Add(static_cast<char32_t>(t));
      lines_.TextSeen();
    }
  }

  void Tag() {
    for (char& c : tag_) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    lines_.Tag(tag_);
  }

  void Entity() {
    static const char* const names[] = {"aring", "Aring", "auml",   "Auml",
                                        "ouml",  "Ouml",  "eacute", "Eacute"};
    static const unsigned char letters[] = {0x86, 0x8F, 0x84, 0x8E, 0x94, 0x99, 0x82, 0x90};
    for (int i = 0; i < 8; ++i) {
      if (entity_ == names[i]) lines_.Add(letters[i]);
    }
  }

  PlainLines<CodePage437> lines_;
  bool in_tag_ = false, in_entity_ = false;
  std::string tag_, entity_;
};

}  // namespace velmorin::testing
