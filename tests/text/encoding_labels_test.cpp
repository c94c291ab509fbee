/*
 * Checks how an encoding label from a page is turned into a PageEncoding. The kind alone settles
 * most results; for kConverter the second member names the converter to open, and otherwise it is
 * empty.
 */
#include "text/encoding_labels.h"

#include <gtest/gtest.h>

namespace velmorin::text {
namespace {

using Kind = PageEncoding::Kind;

// Case and surrounding blanks are ignored, but a blank inside a label is not. The label
// iso-2022-kr is known and yields the replacement encoding, whereas utf-7 is unknown and yields
// nullopt.
TEST(EncodingLabelsTest, LabelsOfTheStandard) {
  const struct {
    const char* label;
    std::optional<PageEncoding> expected;
  } rows[] = {
      {"utf-8", PageEncoding{Kind::kUtf8, {}}},
      {" UTF8\t", PageEncoding{Kind::kUtf8, {}}},
      {"ISO-8859-1", PageEncoding{Kind::kWindows1252, {}}},
      {"latin1", PageEncoding{Kind::kWindows1252, {}}},
      {"US-ASCII", PageEncoding{Kind::kWindows1252, {}}},
      {"utf-16", PageEncoding{Kind::kUtf16Le, {}}},
      {"utf-16be", PageEncoding{Kind::kUtf16Be, {}}},
      {"Shift_JIS", PageEncoding{Kind::kConverter, "WINDOWS-31J"}},
      {"euc-kr", PageEncoding{Kind::kConverter, "CP949"}},
      {"iso-8859-8-i", PageEncoding{Kind::kConverter, "ISO-8859-8"}},
      {"koi8-u", PageEncoding{Kind::kConverter, "KOI8-U"}},
      {"iso-2022-kr", PageEncoding{Kind::kReplacement, {}}},
      {"utf-7", std::nullopt},
      {"latin 1", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(EncodingForLabel(row.label), row.expected);
  }
}

}  // namespace
}  // namespace velmorin::text
