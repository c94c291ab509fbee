#pragma once

#include <array>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "text/character_references.h"

namespace velmorin::testing {

// What random pages are made of, for every reading: every byte, every word a tag rule looks
// at (and words that only begin like one), real tag names in mixed case and with attributes,
// every character reference of the table and the numeric forms, the shapes of text that the
// line rules cut, and characters that matter to widths and clusters. Written apart from the
// engine's tables, so that a word the engine forgets is still fed to it.
class PageVocabulary {
 public:
  // One piece, its group chosen first so that the large groups (bytes, references) do not
  // crowd out the small ones.
  std::string Piece(std::mt19937& random) const {
    std::uniform_int_distribution<std::size_t> group(0, groups_.size() - 1);
    const std::vector<std::string>& pieces = *groups_[group(random)];
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::string piece = pieces[pick(random)];
    if (&pieces == &tag_words_ || &pieces == &real_tags_) piece = Tag(piece, random);
    return piece;
  }

  // A piece for which `keep` holds (a page of a smaller repertoire), drawn as Piece() draws.
  template <typename Keep>
  std::string Piece(std::mt19937& random, Keep keep) const {
    for (;;) {
      std::string piece = Piece(random);
      if (keep(piece)) return piece;
    }
  }

  static const PageVocabulary& Get() {
    static const PageVocabulary vocabulary;
    return vocabulary;
  }

 private:
  PageVocabulary() {
    for (int b = 0; b < 256; ++b) bytes_.emplace_back(1, static_cast<char>(b));
    for (const text::NamedReference& reference : text::NamedReferences()) {
      references_.push_back("&" + std::string(reference.name));
    }
  }

  // The word as a tag: in a random mixture of cases, closed or not, now and then with an
  // attribute or a space before the ">".
  static std::string Tag(std::string_view word, std::mt19937& random) {
    std::string tag = "<";
    for (const char c : word) {
      tag += random() % 2 == 0 && c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    }
    switch (random() % 6) {
      case 0:
        tag += " class=\"x\"";
        break;
      case 1:
        tag += ' ';
        break;
      default:
        break;
    }
    return tag + ">";
  }

  std::vector<std::string> bytes_;
  // Whole words and words that only begin with one: a rule may take either.
  const std::vector<std::string> tag_words_ = {
      "html",   "/html",    "title", "/title",     "body",        "/body",   "bodyx",
      "/bodyx", "br",       "brx",   "tr",         "/tr",         "trx",     "p",
      "/p",     "px",       "/px",   "blockquote", "/blockquote", "h",       "/h",
      "h1",     "/h2",      "hr",    "head",       "/head",       "center",  "/center",
      "centre", "/centerx", "",      "/",          "title/",      "/ title",
  };
  const std::vector<std::string> real_tags_ = {
      "a",
      "/a",
      "b",
      "/b",
      "i",
      "/i",
      "td",
      "/td",
      "th",
      "table",
      "/table",
      "pre",
      "/pre",
      "ul",
      "li",
      "/li",
      "ol",
      "div",
      "/div",
      "span",
      "/span",
      "img src=x.gif",
      "meta charset=utf-8",
      "a href=\"x\"",
      "body bgcolor=white",
      "font",
      "/font",
      "em",
      "strong",
      "dl",
      "dt",
      "dd",
      "form",
      "input",
      "script",
      "/script",
      "style",
      "/style",
      "!-- note --",
      "!DOCTYPE html",
      "head",
      "link",
      "base",
      "small",
      "sup",
      "code",
      "address",
  };
  // The table's names come from the text library (NamedReferences); these are the forms
  // around them: with and without the ";", in the wrong case, numeric in both bases, cut off.
  const std::vector<std::string> reference_forms_ = {
      "&aring;",  "&Aring;", "&auml;",  "&Auml;",  "&ouml;",      "&Ouml;",  "&eacute;",
      "&Eacute;", "&auml",   "&AUML;",  "&ouml ",  "&eacute<",    "&amp;",   "&lt;",
      "&gt;",     "&nbsp;",  "&notit;", "&notin;", "&hellip",     "&copy",   "&unknown;",
      "&",        "&;",      "&#233;",  "&#xE9;",  "&#X1F600;",   "&#0;",    "&#xD800;",
      "&#x80;",   "&#9;",    "&#10;",   "&#13;",   "&#32;",       "&#x301;", "&#2;",
      "&#",       "&#x",     "&#12",    "&x",      "&#99999999;",
  };
  std::vector<std::string> references_;
  const std::vector<std::string> text_ = {
      " ",
      " ",
      "  ",
      "\n",
      "\r\n",
      "\t",
      "a",
      "b",
      "word",
      "xyzzy",
      "-",
      "~",
      "supercalifragilisticexpialidocious",
      std::string(45, 'L'),
      std::string(25, ' '),
      std::string(40, 'W'),
      "\xE5",
      "\x9C",
      "\xC3\xA5",
      "\xFF",
      "\xE2\x80",
      "\x93",
  };
  // Characters in UTF-8 that widths, clusters and the decoders care about.
  const std::vector<std::string> characters_ = {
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
      "ααααααααααααααααααααααααα",
      "中中中中中中中中中中中中中中中中中中中",
      std::string(20, 'x') +
          [] {
            std::string marks;
            for (int i = 0; i < 37; ++i) marks += "\u0301";
            return marks;
          }(),
  };
  // Text twice: the line rules need lines to cut.
  const std::array<const std::vector<std::string>*, 8> groups_ = {
      &bytes_,      &tag_words_, &real_tags_, &reference_forms_,
      &references_, &text_,      &text_,      &characters_,
  };
};

}  // namespace velmorin::testing
