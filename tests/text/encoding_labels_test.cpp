/*
 * Checks that a label, as a page or a server would write it, leads to the right kind of encoding
 * and, for single-byte encodings, to the right index. The table covers aliases, case, surrounding
 * space and labels that must be refused; the second test goes through more single-byte names and
 * asks only that each has an index.
 */
#include "text/encoding_labels.h"

#include <gtest/gtest.h>

#include "text/encoding_indexes.h"

namespace velmorin::text {
namespace {

using Kind = PageEncoding::Kind;

TEST(EncodingLabelsTest, LabelsOfTheStandard) {
  const struct {
    const char* label;
    // Empty means the label is unknown. That differs from kReplacement: iso-2022-kr is a known
    // label with a result of its own, while utf-7 has none.
    std::optional<PageEncoding> expected;
  } rows[] = {
      {"utf-8", PageEncoding{Kind::kUtf8, {}}},
      {" UTF8\t", PageEncoding{Kind::kUtf8, {}}},
      {"ISO-8859-1", PageEncoding{Kind::kWindows1252, {}}},
      {"latin1", PageEncoding{Kind::kWindows1252, {}}},
      {"US-ASCII", PageEncoding{Kind::kWindows1252, {}}},
      {"utf-16", PageEncoding{Kind::kUtf16Le, {}}},
      {"utf-16be", PageEncoding{Kind::kUtf16Be, {}}},
      {"Shift_JIS", PageEncoding{Kind::kShiftJis, {}}},
      {"euc-kr", PageEncoding{Kind::kEucKr, {}}},
      {"windows-949", PageEncoding{Kind::kEucKr, {}}},
      {"gb2312", PageEncoding{Kind::kGb18030, {}}},
      {"GB18030", PageEncoding{Kind::kGb18030, {}}},
      {"big5-hkscs", PageEncoding{Kind::kBig5, {}}},
      {"x-euc-jp", PageEncoding{Kind::kEucJp, {}}},
      {"csiso2022jp", PageEncoding{Kind::kIso2022Jp, {}}},
      {"iso-8859-8-i", PageEncoding{Kind::kSingleByte, SingleByteIndexNamed("ISO-8859-8")}},
      {"visual", PageEncoding{Kind::kSingleByte, SingleByteIndexNamed("ISO-8859-8")}},
      {"koi8-u", PageEncoding{Kind::kSingleByte, SingleByteIndexNamed("KOI8-U")}},
      {"dos-874", PageEncoding{Kind::kSingleByte, SingleByteIndexNamed("windows-874")}},
      {"x-mac-ukrainian", PageEncoding{Kind::kSingleByte, SingleByteIndexNamed("x-mac-cyrillic")}},
      {"x-user-defined", PageEncoding{Kind::kXUserDefined, {}}},
      {"iso-2022-kr", PageEncoding{Kind::kReplacement, {}}},
      {"unicodefffe", PageEncoding{Kind::kUtf16Be, {}}},
      {"866", PageEncoding{Kind::kSingleByte, SingleByteIndexNamed("IBM866")}},
      {"x-unicode20utf8", PageEncoding{Kind::kUtf8, {}}},
      {"utf-7", std::nullopt},
      {"latin 1", std::nullopt},
      {"", std::nullopt},
  };
  // Space around a label is ignored, as in " UTF8\t", but space inside it is not, so "latin 1" is
  // unknown. The single-byte rows name their index because koi8-u and dos-874 have the same kind.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(EncodingForLabel(row.label), row.expected);
  }
}

// Every label names an encoding that a decoder is made for.
TEST(EncodingLabelsTest, EveryLabelHasItsDecoder) {
  // windows-1252 is missing because it has a kind of its own; koi8-u and windows-874 are in the
  // table above.
  for (const char* label :
       {"ibm866",       "iso-8859-2",   "iso-8859-3",   "iso-8859-4",    "iso-8859-5",
        "iso-8859-6",   "iso-8859-7",   "iso-8859-8",   "iso-8859-10",   "iso-8859-13",
        "iso-8859-14",  "iso-8859-15",  "iso-8859-16",  "koi8-r",        "macintosh",
        "windows-1250", "windows-1251", "windows-1253", "windows-1254",  "windows-1255",
        "windows-1256", "windows-1257", "windows-1258", "x-mac-cyrillic"}) {
    SCOPED_TRACE(label);
    const std::optional<PageEncoding> encoding = EncodingForLabel(label);
    // Stops here on an unknown label, since the lines below read through the optional.
    ASSERT_TRUE(encoding.has_value());
    EXPECT_EQ(encoding->kind, Kind::kSingleByte);
    // The kind is the same for all these labels, so the index is what tells their characters
    // apart.
    EXPECT_NE(encoding->single_byte, nullptr);
  }
}

}  // namespace
}  // namespace velmorin::text
