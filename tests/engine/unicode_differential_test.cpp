// The /Unicode conversion against its plain model, whole and fed in pieces, and against the
// default conversion on the characters both know.

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "engine_harness.h"
#include "page_vocabulary.h"
#include "unicode_random_page.h"
#include "unicode_reference_converter.h"

namespace velmorin::engine {
namespace {

std::string Model(std::string_view page, double width, bool centring) {
  testing::UnicodeReferenceConverter model(width, centring);
  model.Feed(page);
  return model.Finish();
}

TEST(UnicodeDifferentialTest, AgreesWithThePlainModelWholeAndInPieces) {
  std::mt19937 random(20261224);
  const double widths[] = {30, 31, 45.5, 40.25, 70};
  std::array<bool, 256> held{};
  for (int round = 0; round < 1500; ++round) {
    const std::string page = testing::RandomUnicodePage(random);
    for (const char c : page) held[static_cast<unsigned char>(c)] = true;
    const double width = widths[round % 5];
    const bool centring = round % 3 != 0;
    const std::string expected = Model(page, width, centring);
    const std::string whole =
        testing::ConvertUnicodeWithEngine(page, static_cast<float>(width), centring);
    const std::size_t piece = 1 + static_cast<std::size_t>(round % 7);
    const std::string pieces =
        testing::ConvertUnicodeWithEngine(page, static_cast<float>(width), centring, piece);
    if (whole != expected || pieces != expected) {
      ADD_FAILURE() << "round " << round << (whole != expected ? " whole" : " in pieces of ")
                    << piece << "\npage: " << page << "\nexpected:\n"
                    << expected << "\ngot:\n"
                    << (whole != expected ? whole : pieces);
      return;
    }
  }
  // The pages hold every byte, so that a byte that /U alone gets wrong shows.
  for (int b = 0; b < 256; ++b) EXPECT_TRUE(held[static_cast<std::size_t>(b)]) << "byte " << b;
}

// Every printable ASCII byte is text to /U as it is to the model: one that the reading's own
// stops or alphabet lost would be missing from the line.
TEST(UnicodeDifferentialTest, KeepsEveryPrintableAsciiByteOfTheText) {
  std::string text;
  for (char c = '!'; c <= '~'; ++c) {
    if (c != '<' && c != '>' && c != '&') text += c;
  }
  const std::string page = "<html>" + text + "&amp;&lt;&gt;";
  EXPECT_EQ(testing::ConvertUnicodeWithEngine(page, 200, false), Model(page, 200, false));
  EXPECT_EQ(Model(page, 200, false), text + "&<>\r\n") << "the model keeps them all";
}

// Code page 437 for what the default repertoire gives in UTF-8; anything else shows as "?!".
std::string ToCp437(std::string_view utf8) {
  static const struct {
    std::string_view letter;
    char byte;
  } kLetters[] = {{"å", '\x86'}, {"ä", '\x84'}, {"ö", '\x94'}, {"ü", '\x81'}, {"Å", '\x8F'},
                  {"Ä", '\x8E'}, {"Ö", '\x99'}, {"Ü", '\x9A'}, {"é", '\x82'}, {"É", '\x90'}};
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    if (static_cast<unsigned char>(utf8[i]) < 0x80) {
      out += utf8[i++];
      continue;
    }
    bool known = false;
    for (const auto& letter : kLetters) {
      if (utf8.substr(i, letter.letter.size()) == letter.letter) {
        out += letter.byte;
        i += letter.letter.size();
        known = true;
        break;
      }
    }
    if (!known) {
      out += "?!";
      ++i;
    }
  }
  return out;
}

// A page of the default conversion's own repertoire: the bytes it leaves unchanged, the eight
// Latin-1 letters it translates, its eight entities, line feeds and tags, drawn from the page
// vocabulary. Two of the unchanged bytes are left out, as they mean something else to any
// reader of today's pages: a lone "&" (an entity to the default conversion, which swallows the
// text up to the next ";"; a character to a browser) and 0x9C (the pound sign of code page
// 437; "œ" in Windows-1252). A meta tag is left out too: it may declare another encoding.
std::string DefaultRepertoirePage(std::mt19937& random) {
  static const std::string kRepertoire =
      " abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890!\"#%/"
      "()=+?'*@${[]}\\^~;:_,.-\xE5\xE4\xF6\xFC\xC5\xC4\xD6\xDC\n<>";
  static const std::string_view kEntities[] = {"&aring;", "&Aring;", "&auml;",   "&Auml;",
                                               "&ouml;",  "&Ouml;",  "&eacute;", "&Eacute;"};
  const auto in_repertoire = [](std::string_view piece) {
    for (const std::string_view entity : kEntities) {
      if (piece == entity) return true;
    }
    std::string lower(piece);
    for (char& c : lower) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    return !piece.empty() && piece.find_first_not_of(kRepertoire) == std::string_view::npos &&
           lower.find("meta") == std::string::npos;
  };
  std::uniform_int_distribution<int> count(0, 600);
  std::string page;
  for (int n = count(random); n > 0; --n) {
    page += testing::PageVocabulary::Get().Piece(random, in_repertoire);
  }
  return page;
}

TEST(UnicodeDifferentialTest, OnTheDefaultRepertoireIsTheDefaultConversionInUtf8) {
  ASSERT_EQ(ToCp437("å é x"), "\x86 \x82 x");
  std::mt19937 random(437);
  for (int round = 0; round < 3000; ++round) {
    const std::string page = DefaultRepertoirePage(random);
    const float width = round % 4 == 0 ? 45.5f : 30.0f + static_cast<float>(round % 41);
    const bool centring = round % 2 == 0;
    const std::string unicode = testing::ConvertUnicodeWithEngine(page, width, centring);
    const std::string plain = testing::ConvertWithEngine(page, width, centring);
    if (ToCp437(unicode) != plain) {
      ADD_FAILURE() << "round " << round << "\npage: " << page << "\n/U:\n" << unicode;
      return;
    }
  }
}

}  // namespace
}  // namespace velmorin::engine
