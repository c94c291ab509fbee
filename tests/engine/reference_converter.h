/*
 * Turns a page into wrapped, optionally centred lines, one byte at a time. Byte collects tag,
 * entity or pending text; a closed tag goes through ApplyPlainTagRules, which sets the flags and
 * calls Break and Flush, and those move pending text to the output. Finish must follow the last
 * Feed, as text still pending is written there.
 */
#pragma once

#include <cmath>
#include <string>
#include <string_view>

#include "plain_tag_rules.h"

namespace velmorin::testing {

// A deliberately plain model of the conversion: it holds the whole pending text and the whole
// tag and entity texts, and follows the rules step by step with no shortcut. The engine, which
// writes lines early and keeps only bounded texts, must give the same bytes.
class ReferenceConverter {
 public:
  ReferenceConverter(double width, bool centring) : w_(width), centring_(centring) {}

  void Feed(std::string_view bytes) {
    for (char c : bytes) Byte(static_cast<unsigned char>(c));
  }
  std::string Finish() {
    centre_ = false;
    Flush();
    return out_;
  }

 private:
  template <typename Model>
  friend void ApplyPlainTagRules(std::string_view tag, Model& model);

  static std::size_t Round(double x) { return static_cast<std::size_t>(std::nearbyint(x)); }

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
    // Tested before the tag and text checks, so a line feed counts even with text off and never
    // joins a tag text: a br split by one still reads as br.
    if (b == 10) {
      Trim(pending_);
      pending_ += ' ';
    } else if (b == '<') {
      in_tag_ = true;
      tag_.clear();
    } else if (b == '>') {
      in_tag_ = false;
      // The tag text is kept after use, so a > with no < before it runs the last tag again.
      Tag();
    } else if (in_tag_) {
      tag_ += static_cast<char>(b);
    } else if (!text_on_) {
    } else if (b == '&') {
      in_entity_ = true;
      entity_.clear();
    } else if (b == ';' && in_entity_) {
      in_entity_ = false;
      Entity();
    } else if (in_entity_) {
      entity_ += static_cast<char>(b);
    } else if (const int t = Translate(b); t >= 0) {
      pending_ += static_cast<char>(t);
      counter_ = 2;
    }
  }

  void Tag() {
    for (char& c : tag_) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    ApplyPlainTagRules(tag_, *this);
  }

  void Entity() {
    static const char* const names[] = {"aring", "Aring", "auml",   "Auml",
                                        "ouml",  "Ouml",  "eacute", "Eacute"};
    static const char letters[] = "\x86\x8F\x84\x8E\x94\x99\x82\x90";
    for (int i = 0; i < 8; ++i) {
      if (entity_ == names[i]) pending_ += letters[i];
    }
  }

  static void Trim(std::string& s) {
    const std::size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) {
      s.clear();
      return;
    }
    s = s.substr(first, s.find_last_not_of(' ') - first + 1);
  }

  void Line(const std::string& text) {
    out_ += text;
    out_ += "\r\n";
  }

  void Flush() {
    for (;;) {
      Trim(pending_);
      if (pending_.empty()) return;
      const double length = static_cast<double>(pending_.size());
      if (length < w_ + 1) {
        std::string line = pending_;
        if (centre_ && centring_) {
          // Width 30 and length 5 give a pad of 12. At width 30.5 a line of 31 still fits and
          // gives -1, which must not reach the unsigned cast.
          const double pad = std::floor((w_ - length) / 2);
          if (pad > 0) line.insert(0, static_cast<std::size_t>(pad), ' ');
        }
        Line(line);
        pending_.clear();
        begun_ = true;
        counter_ = 1;
        return;
      }
      bool cut = false;
      // At width 30 this looks for a space from column 31 back to column 10, so 30 letters can
      // stand before it; the space itself is dropped. A width of at least 21 keeps q - 1 from
      // falling below zero.
      for (double i = w_ + 1; i >= w_ - 20; i -= 1) {
        const std::size_t q = Round(i);
        if (pending_[q - 1] == ' ') {
          Line(pending_.substr(0, q - 1));
          pending_ = pending_.substr(q);
          cut = true;
          break;
        }
      }
      if (!cut) {
        const std::size_t h = Round(w_ - 3);
        Line(pending_.substr(0, h) + "-");
        pending_ = pending_.substr(h);
      }
      begun_ = true;
    }
  }

  // Flushed text leaves counter_ at 1, so a second break writes an empty line and makes it 2, and
  // a third writes nothing. Translated bytes also set 2, so a break after spaces alone adds no
  // line.
  void Break() {
    if (!begun_) return;
    if (pending_.find_first_not_of(' ') != std::string::npos) {
      Flush();
    } else if (counter_ < 2) {
      Line("");
      ++counter_;
    }
  }

  double w_;
  bool centring_;
  bool in_tag_ = false, text_on_ = false, in_entity_ = false, centre_ = false, begun_ = false;
  int counter_ = 0;
  std::string tag_, entity_, pending_, out_;
};

}  // namespace velmorin::testing
