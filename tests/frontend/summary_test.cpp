/*
 * Tests the summary printed before a conversion and the two number formats it uses. File sizes and
 * line widths both keep seven significant digits, but large sizes change to exponent form while
 * widths stay in fixed notation. The summary tests build settings through one helper, print them
 * to a scripted console and compare the four lines; they also check that the stored names stay
 * unchanged and which failure region is in force during printing.
 */
#include "frontend/summary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "frontend/failure_region.h"
#include "region_console.h"
#include "scripted_console.h"
#include "text/cp437.h"

namespace velmorin::frontend {
namespace {

TEST(NumberFormatTest, FileSize) {
  struct Row {
    const char* name;
    std::uint64_t size;
    std::string expected;
  };
  // Seven digits are kept and the eighth decides the rounding. 12,345,678 is 1.2345678E+07, whose
  // last 8 rounds the 7 before it up to 8. 99,999,995 carries through every nine and becomes
  // 1E+08, so the exponent has to be settled after rounding. In 123,456,749,999 the first dropped
  // digit is 4, so the nines behind it must not round it up first.
  const Row rows[] = {
      {"zero", 0, "0"},
      {"small", 1234, "1234"},
      {"last plain", 9'999'999, "9999999"},
      {"first in exponent form", 10'000'000, "1E+07"},
      {"dropped digits below the half", 10'000'004, "1E+07"},
      {"seven digits, rounded up", 12'345'678, "1.234568E+07"},
      {"exactly half rounds up", 12'345'675, "1.234568E+07"},
      {"just below half rounds down", 12'345'674, "1.234567E+07"},
      {"trailing zeros dropped", 12'000'000, "1.2E+07"},
      {"rounding carries into a new digit", 99'999'995, "1E+08"},
      {"no carry just below", 99'999'994, "9.999999E+07"},
      {"later digits do not matter once the first dropped one is below 5", 123'456'749'999,
       "1.234567E+11"},
      {"ten to the 19th", 10'000'000'000'000'000'000u, "1E+19"},
      {"largest 64-bit size", std::numeric_limits<std::uint64_t>::max(), "1.844674E+19"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(FormatFileSize(row.size), row.expected);
  }
}

TEST(NumberFormatTest, LineWidth) {
  struct Row {
    const char* name;
    float width;
    std::string expected;
  };
  // Rounding works on the exact value of the float, not on the decimal it was written as.
  // 1234566.5 is exactly representable, and rounding to even would give 1234566 instead of
  // 1234567. For 16777216 the eighth digit, 6, rounds 1677721 up to 1677722 and a zero fills its
  // place. Zeros before the first significant digit do not count towards the seven, so the
  // smallest float shows 44 of them after the point and then 1401298.
  const Row rows[] = {
      {"from the question", 70, "70"},
      {"lower limit", 30, "30"},
      {"upper limit", 250, "250"},
      {"thousand", 1000, "1000"},
      {"a half", 45.5f, "45.5"},
      {"a quarter", 30.25f, "30.25"},
      {"seven digits kept", 1234.567f, "1234.567"},
      {"the exact value decides: 30.000025f lies below the half", 30.000025f, "30.00002"},
      {"an exact half rounds up, not to even", 1234566.5f, "1234567"},
      {"eight integer digits are rounded", 16777216, "16777220"},
      {"large, in fixed notation", 1e20f, "100000000000000000000"},
      {"largest float", std::numeric_limits<float>::max(),
       "340282300000000000000000000000000000000"},
      {"below one", 0.1234567f, "0.1234567"},
      {"one tenth", 0.1f, "0.1"},
      {"smallest float", std::numeric_limits<float>::denorm_min(),
       "0." + std::string(44, '0') + "1401298"},
      {"zero", 0, "0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(FormatLineWidth(row.width), row.expected);
  }
}

using testing::RegionConsole;

using testing::ScriptedConsole;

RunSettings Settings(std::string html, std::string text, std::uint64_t size, float width,
                     CentredSetting centred) {
  // Designated initializers must follow the order in which RunSettings declares its fields, which
  // is why the size comes last here although it is the third parameter.
  return {.html_file_name = std::move(html),
          .text_file_name = std::move(text),
          .max_chars_per_line = width,
          .centred = centred,
          .html_file_size = size};
}

TEST(RunSummaryTest, RestatesTheSettingsInFourLines) {
  struct Row {
    const char* name;
    RunSettings settings;
    std::string expected;
    // Names from a command line in a UTF-8 locale; on Windows they arrive in code page 437.
    bool utf8_names = false;
  };
  // Conversion to code page 437 goes by character: the two bytes of the small o-umlaut become the
  // one byte 0x94, which keeps its case. In the third row each 0xE9 is not valid UTF-8 and gives
  // its own question mark, while the three bytes of the euro sign give one together.
  const Row rows[] = {
      {"names in upper case, centred",
       Settings("index.HTM", "Out.txt", 1234, 70, CentredSetting::kEnabled),
       "HTML File: INDEX.HTM (1234 bytes)\n"
       "Text File: OUT.TXT\n"
       "Maximal number of characters for each line: 70\n"
       "Centred text enabled.\n"},
      {"only a to z change case; a fractional width",
       Settings("sch\xC3\xB6n.htm", "\xC3\xB6l.txt", 0, 45.5f, CentredSetting::kDisabled),
       "HTML File: SCH\x94N.HTM (0 bytes)\n"
       "Text File: \x94L.TXT\n"
       "Maximal number of characters for each line: 45.5\n"
       "Centred text disabled.\n",
       true},
      {"what code page 437 cannot show, and control bytes, as stand-ins",
       Settings("\xE9t\xE9.htm", "a\tb\xE2\x82\xAC.txt", 0, 45.5f, CentredSetting::kDisabled),
       "HTML File: ?T?.HTM (0 bytes)\n"
       "Text File: A?B?.TXT\n"
       "Maximal number of characters for each line: 45.5\n"
       "Centred text disabled.\n",
       true},
      {"a large file; undecided counts as disabled",
       Settings("a.htm", "a.txt", 12'345'678, 250, CentredSetting::kUndecided),
       "HTML File: A.HTM (1.234568E+07 bytes)\n"
       "Text File: A.TXT\n"
       "Maximal number of characters for each line: 250\n"
       "Centred text disabled.\n"},
  };
  for (const Row& row : rows) {
    // Skips just this row; GTEST_SKIP would end the test and drop the rows after it.
    if (row.utf8_names && !text::LocaleIsUtf8()) continue;
    SCOPED_TRACE(row.name);
    ScriptedConsole console(3);
    ShowRunSummary(console, row.settings);
    EXPECT_EQ(console.Transcript(), row.expected);
    // Four lines printed from row 3 leave the cursor on row 7, which also shows that none of them
    // was wrapped.
    EXPECT_EQ(console.CursorRow(), 7);
    EXPECT_EQ(console.CursorColumn(), 1);
  }
}

TEST(RunSummaryTest, LeavesTheStoredNamesAlone) {
  ScriptedConsole console;
  const RunSettings settings = Settings("index.htm", "out.txt", 1, 70, CentredSetting::kEnabled);
  ShowRunSummary(console, settings);
  // Upper case is for display only; the settings keep the names as they were entered.
  EXPECT_EQ(settings.html_file_name, "index.htm");
  EXPECT_EQ(settings.text_file_name, "out.txt");
}

TEST(RunSummaryTest, RunsInTheSettingsRegion) {
  RegionConsole console;
  ShowRunSummary(console, Settings("a", "b", 1, 70, CentredSetting::kEnabled));
  // The console records one region for each print or key poll, so four entries mean one print per
  // line and no key read. Printing a line in two calls would make it five.
  EXPECT_EQ(console.regions, std::vector<FailureRegion>(4, FailureRegion::kSettings));
  // The region must be back to kNone after the summary, or a later failure would be reported as
  // one in the settings.
  EXPECT_EQ(FailureRegionScope::Current(), FailureRegion::kNone);
}

}  // namespace
}  // namespace velmorin::frontend
