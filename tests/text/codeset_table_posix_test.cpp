/*
 * Checks CodesetTable both ways: code page 437 bytes to the text shown in a codeset, and that
 * codeset's bytes back. Latin-1 covers both directions; an ASCII name and an unknown one must
 * behave alike. A question mark stands for what cannot be shown, nullopt for a byte without a
 * counterpart.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "text/codeset_table.h"

namespace velmorin::text {
namespace {

TEST(CodesetTableTest, ShowsCodePage437InLatin1) {
  const CodesetTable table("ISO-8859-1");
  struct Row {
    const char* name;
    unsigned char cp437;
    std::string shown;
  } const rows[] = {
      {"ASCII", 'A', "A"},
      {"o with diaeresis", 0x94, "\xF6"},
      {"byte 255 is the no-break space", 0xFF, "\xA0"},
      {"a block Latin-1 lacks", 0xB0, "?"},
      {"a control glyph never comes out as the control", 0x01, "?"},
      {"the tab glyph", 0x09, "?"},
      {"the house", 0x7F, "?"},
      {"byte 0 is a blank", 0x00, " "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(table.Shown(row.cp437), row.shown);
  }
}

TEST(CodesetTableTest, ReadsLatin1BytesAsCodePage437) {
  const CodesetTable table("ISO-8859-1");
  EXPECT_EQ(table.Cp437Of('a'), std::optional<unsigned char>('a'));
  // Read as input, the tab stays a tab; shown, 0x09 is a glyph and gives a question mark.
  EXPECT_EQ(table.Cp437Of('\t'), std::optional<unsigned char>('\t'));
  EXPECT_EQ(table.Cp437Of(0xF6), std::optional<unsigned char>(0x94));
  // E with acute accent is 0xE9 in Latin-1 and 0x82 in code page 437.
  EXPECT_EQ(table.Cp437Of(0xE9), std::optional<unsigned char>(0x82));
  EXPECT_EQ(table.Cp437Of(0xA4), std::nullopt) << "the currency sign";
  EXPECT_EQ(table.Cp437Of(0x80), std::nullopt) << "a C1 control";
}

TEST(CodesetTableTest, AsciiAndUnknownCodesetsKeepToAscii) {
  // The first is glibc's name for ASCII in the C locale.
  for (const char* codeset : {"ANSI_X3.4-1968", "NO-SUCH-CODESET"}) {
    SCOPED_TRACE(codeset);
    const CodesetTable table(codeset);
    EXPECT_EQ(table.Shown('z'), "z");
    EXPECT_EQ(table.Shown(0x94), "?");
    EXPECT_EQ(table.Shown(0x0D), "?");
    EXPECT_EQ(table.Shown(0xFF), " ") << "the no-break space is blank, never the stand-in";
    EXPECT_EQ(table.Cp437Of(0xF6), std::nullopt);
  }
}

}  // namespace
}  // namespace velmorin::text
