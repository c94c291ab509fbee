#include "frontend/summary.h"

#include <gtest/gtest.h>

#include <string>

#include "frontend/failure_region.h"
#include "region_console.h"
#include "scripted_console.h"
#include "text/cp437.h"

namespace velmorin::frontend {
namespace {

using testing::RegionConsole;

using testing::ScriptedConsole;

// The size comes before the width here, the reverse of their order in RunSettings. Both are
// numbers, so swapped arguments would still compile.
RunSettings Settings(std::string html, std::string text, std::uint64_t size, float width,
                     CentredSetting centred) {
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
  // Sizes keep seven significant digits: 1234 prints as it is, while 12345678 rounds to
  // 1.234568E+07. A character without a code page 437 form gives one question mark however many
  // bytes it has, so the three bytes E2 82 AC become a single one.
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
    // Skips just this row, so the plain ASCII rows are still checked in any locale.
    if (row.utf8_names && !text::LocaleIsUtf8()) continue;
    SCOPED_TRACE(row.name);
    ScriptedConsole console(3);
    ShowRunSummary(console, row.settings);
    EXPECT_EQ(console.Transcript(), row.expected);
    // Starting on row 3, four lines that each end in a newline leave the cursor at 3 + 4 = 7,
    // column 1.
    EXPECT_EQ(console.CursorRow(), 7);
    EXPECT_EQ(console.CursorColumn(), 1);
  }
}

TEST(RunSummaryTest, LeavesTheStoredNamesAlone) {
  ScriptedConsole console;
  const RunSettings settings = Settings("index.htm", "out.txt", 1, 70, CentredSetting::kEnabled);
  ShowRunSummary(console, settings);
  EXPECT_EQ(settings.html_file_name, "index.htm");
  EXPECT_EQ(settings.text_file_name, "out.txt");
}

TEST(RunSummaryTest, RunsInTheSettingsRegion) {
  RegionConsole console;
  ShowRunSummary(console, Settings("a", "b", 1, 70, CentredSetting::kEnabled));
  // Comparing whole vectors also fixes the number of recorded entries at four, so an extra or
  // missing one fails too.
  EXPECT_EQ(console.regions, std::vector<FailureRegion>(4, FailureRegion::kSettings));
  EXPECT_EQ(FailureRegionScope::Current(), FailureRegion::kNone);
}

}  // namespace
}  // namespace velmorin::frontend
