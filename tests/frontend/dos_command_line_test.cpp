/*
 * Follows a DOS command tail from raw bytes to filled settings. NormaliseCommandTail shapes the
 * tail, ParameterCount and ParameterList split it, and ReadParameters puts the pieces into
 * RunSettings or ends the run by throwing ProgramEnd. The splitting is held against
 * ParametersOneByOne, an oracle that is first checked itself against written lists. The loop tests
 * go through SettingsFrom and EndingOf, which normalise first, while a ScriptedConsole records
 * text, cursor and sounds. The last tests take the number reader and the file name rules on their
 * own.
 */
#include "frontend/dos_command_line.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/program_end.h"
#include "parameter_by_number.h"
#include "scripted_console.h"

namespace velmorin::frontend {
namespace {

// The two texts are std::string and not char pointers because a row has to carry a zero byte
// inside its input, which a C string would end at.
struct TailRow {
  const char* name;
  std::string input;
  std::string expected;
};

// The tail ends at the first carriage return or zero byte, so "a b\rc d" gives "A B". Leading
// spaces go here but trailing ones stay; TrimmedTail takes off both. Only a to z change case:
// bytes above 0x7F, such as \x84, must come through untouched, whatever a locale's upper-casing
// would do with them.
TEST(CommandTailFormTest, NormalisesTheTail) {
  const TailRow rows[] = {
      {"empty", "", ""},
      {"spaces only", "    ", ""},
      {"leading spaces go, trailing stay", "  page.htm  ", "PAGE.HTM  "},
      {"only a-z change case", "a.b\\Cz~{}", "A.B\\CZ~{}"},
      {"code page 437 letters unchanged", "\x84\x94x", "\x84\x94X"},
      {"cut at carriage return", "a b\rc d", "A B"},
      {"cut at zero byte", std::string("a\0b", 3), "A"},
      {"carriage return first", "\rpage", ""},
      {"tab is kept", "\ta", "\tA"},
  };
  for (const TailRow& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(NormaliseCommandTail(row.input), row.expected);
  }
}

// A tab counts as part of a parameter everywhere in the splitting, so trimming must leave it, or a
// name would lose bytes that the later steps keep.
TEST(CommandTailFormTest, TrimsSpacesButNotTabs) {
  const TailRow rows[] = {
      {"empty", "", ""},
      {"spaces only", "   ", ""},
      {"both ends", "  A B  ", "A B"},
      {"inner spaces kept", "A   B", "A   B"},
      {"tabs are not spaces", "\tA\t", "\tA\t"},
      {"slashes are not trimmed", " /NC/ ", "/NC/"},
  };
  for (const TailRow& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(TrimmedTail(row.input), row.expected);
  }
}

// The count is the number of separator runs in the trimmed tail plus one, and zero when nothing is
// left after trimming. A run is an unbroken stretch of spaces and slashes: "A / /B" holds one run
// and counts 2, while "/NC/C" holds two and counts 3, the first parameter being the empty text
// before the leading slash.
TEST(ParameterCountTest, CountsOneParameterPerRunOfSeparators) {
  struct Row {
    const char* name;
    const char* tail;
    std::size_t expected;
  };
  const Row rows[] = {
      {"empty tail", "", 0},
      {"spaces only", "    ", 0},
      {"one name", "PAGE.HTM", 1},
      {"surrounding spaces are trimmed", "  PAGE.HTM   ", 1},
      {"two spaces between", "A  B", 2},
      {"slash glued on", "A/NC", 2},
      {"space and slash are one run", "A /NC", 2},
      {"leading slash gives an empty first parameter", "/NC/C", 3},
      {"lone slash between spaces is one run", "A / B", 2},
      {"trailing slash", "A/", 2},
      {"slash only", "/", 2},
      {"mixed run", "A / /B", 2},
      {"full command line", "PAGE.HTM OUT.TXT 60 /C", 4},
      {"tab is no separator", "A\tB", 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ParameterCount(row.tail), row.expected);
  }
}

using velmorin::testing::ParameterByNumber;
using velmorin::testing::ParametersOneByOne;

// Spaces vanish but a slash stays at the front of the parameter it starts. When another separator
// follows that slash, the slash is a parameter by itself and the text after the run is not
// returned: "A//B" has one run, hence two parameters, "A" and "/", and no "B". A change that
// brings the "B" back would break the agreement with ParameterCount.
TEST(ParameterListTest, SplitsTailsIntoParameters) {
  struct Row {
    const char* name;
    std::string tail;
    std::vector<std::string> expected;
  };
  const Row rows[] = {
      {"empty tail", "", {}},
      {"spaces only", "   ", {}},
      {"full command line", "PAGE.HTM OUT.TXT 60 /C", {"PAGE.HTM", "OUT.TXT", "60", "/C"}},
      {"switch glued on keeps its slash", "A.HTM/NC", {"A.HTM", "/NC"}},
      {"leading slash", "/NC/C", {"", "/NC", "/C"}},
      {"lone slash", "A / B", {"A", "/"}},
      {"slash before slash", "A//B", {"A", "/"}},
      {"slash before space", "A/ B", {"A", "/"}},
      {"two spaces", "A  B", {"A", "B"}},
      {"trailing slash", "A/", {"A", "/"}},
      {"trimmed spaces", "  A  ", {"A"}},
      {"space then slash", "PAGE /NC", {"PAGE", "/NC"}},
      {"question mark", "?", {"?"}},
      {"tab is no separator", "A\tB", {"A\tB"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ParameterList(row.tail), row.expected);
    // The oracle must meet the same written lists, since the two tests further down compare only
    // ParameterList with the oracle and would not notice both being wrong in the same way.
    EXPECT_EQ(ParametersOneByOne(row.tail), row.expected);
  }
}

// The oracle reads parameters 1 to the count; any other number names none.
TEST(ParameterListTest, OracleGivesEmptyForNumbersThatNameNoParameter) {
  const std::string tail = "A B C";
  for (const double n : {0.0, -1.0, 4.0, 1.5, 2.0000001, 1e300}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(ParameterByNumber(tail, n), "");
  }
  EXPECT_EQ(ParameterByNumber(tail, 3.0), "C");
}

// There are no expected lists here, only agreement between the two readings, so odd mixtures of
// separators can be added without working out their result by hand.
TEST(ParameterListTest, IsEachParameterReadOnItsOwn) {
  const std::string tails[] = {"",           "   ",    "PAGE.HTM OUT.TXT 60 /C",
                               "A.HTM/NC",   "/NC/C",  "A / B",
                               "A//B",       "A/ B",   "A  B",
                               "A/",         "  A  ",  "/ /X//Y Z/",
                               "//A / /B/ ", "? ?.HTM"};
  for (const std::string& tail : tails) {
    SCOPED_TRACE(tail);
    EXPECT_EQ(ParameterList(tail), ParametersOneByOne(tail));
  }
}

// Every tail of up to eight bytes made of the bytes that matter: both separators, letters.
TEST(ParameterListTest, AgreesOnEveryShortTail) {
  constexpr char kBytes[] = {' ', '/', 'A', 'B'};
  for (std::size_t length = 0; length <= 8; ++length) {
    // Ends up as 4 to the power of length. For length 0 it stays 1, so the empty tail is tried
    // once.
    std::size_t combinations = 1;
    for (std::size_t i = 0; i < length; ++i) combinations *= 4;
    for (std::size_t code = 0; code < combinations; ++code) {
      std::string tail;
      // Reads code as a base-4 number, lowest digit first, each digit picking a byte. With length
      // 3, code 6 has the digits 2, 1, 0 and gives 'A', '/', ' '. Counting code up therefore
      // builds each tail of that length exactly once, 87381 tails over all lengths.
      for (std::size_t rest = code, i = 0; i < length; ++i, rest /= 4) tail += kBytes[rest % 4];
      // ASSERT stops at the first tail that differs, which is also one of the shortest; EXPECT
      // could print thousands of failures for a single mistake.
      ASSERT_EQ(ParameterList(tail), ParametersOneByOne(tail)) << "tail '" << tail << "'";
    }
  }
}

using testing::ScriptedConsole;
using Sound = ScriptedConsole::Sound;

const Sound kBeep{Sound::Kind::kBeep, 0, 0, {}};

// What the loop makes of a raw tail, normalised first as the program does.
RunSettings SettingsFrom(const std::string& raw_tail, ScriptedConsole& console) {
  RunSettings settings;
  // ReadParameters expects upper-case switches and names here, so the tail must be normalised
  // before the call. If it throws ProgramEnd, the settings filled so far are lost with this
  // function; a test that wants them has to call ReadParameters itself.
  ReadParameters(NormaliseCommandTail(raw_tail), settings, console);
  return settings;
}

// The way a tail ends the run, with nothing taken for granted about the settings.
ExitStatus EndingOf(const std::string& raw_tail, ScriptedConsole& console) {
  try {
    SettingsFrom(raw_tail, console);
  } catch (const ProgramEnd& end) {
    return end.status;
  }
  // ADD_FAILURE marks the test as failed but does not leave the function, so a value still has to
  // be returned. That value may equal the status a caller expects; the test fails all the same.
  ADD_FAILURE() << "the loop returned for \"" << raw_tail << "\"";
  return ExitStatus::kSuccess;
}

// Parameters that are no switch go to the first open slot: page name, text name, then width. A
// slot counts as open while its name is empty or its width is 0. In "a b x 60" the "X" reads as 0
// and leaves the width open, so 60 fills it; in "a b 29 60" the 29 closes it, however small, and
// so does -5. In "/nc/c x" the empty first parameter leaves the page name open for "X".
TEST(ParameterLoopTest, FillsTheSettings) {
  struct Row {
    const char* name;
    const char* tail;
    std::string html;
    std::string text;
    float width;
    CentredSetting centred;
  };
  constexpr auto kUndecided = CentredSetting::kUndecided;
  constexpr auto kOn = CentredSetting::kEnabled;
  constexpr auto kOff = CentredSetting::kDisabled;
  const Row rows[] = {
      {"empty tail", "", "", "", 0, kUndecided},
      {"spaces only", "    ", "", "", 0, kUndecided},
      {"complete", "page.htm out.txt 60 /c", "PAGE.HTM", "OUT.TXT", 60, kOn},
      {"switch glued to the name", "page/nc", "PAGE", "", 0, kOff},
      {"later switch wins", "/c /nc", "", "", 0, kOff},
      {"later switch wins the other way", "/nc/c", "", "", 0, kOn},
      {"long switches in mixed case", "a /NoCenter b /CeNtEr", "A", "B", 0, kOn},
      {"question mark in a name", "?.htm", "?.HTM", "", 0, kUndecided},
      {"non-numbers leave the width open", "a b c d", "A", "B", 0, kUndecided},
      {"a later number fills the width", "a b x 60", "A", "B", 60, kUndecided},
      {"fourth positional ignored", "a b 60 d", "A", "B", 60, kUndecided},
      {"exponent", "a b 1e2", "A", "B", 100, kUndecided},
      {"fraction", "a b 45.5", "A", "B", 45.5f, kUndecided},
      {"trailing letters", "a b 70abc", "A", "B", 70, kUndecided},
      {"too small is still taken", "a b 29 60", "A", "B", 29, kUndecided},
      {"negative fills the slot", "a b -5 60", "A", "B", -5, kUndecided},
      {"two spaces between", "a  b", "A", "B", 0, kUndecided},
      {"tab stays inside the name", "a\tb", "A\tB", "", 0, kUndecided},
      {"cut at carriage return", "a b\r60", "A", "B", 0, kUndecided},
      {"leading empty parameter keeps the slot open", "/nc/c x", "X", "", 0, kOn},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ScriptedConsole console;
    const RunSettings settings = SettingsFrom(row.tail, console);
    EXPECT_EQ(settings.html_file_name, row.html);
    EXPECT_EQ(settings.text_file_name, row.text);
    // Exact comparison of floats is fine here, because 45.5 and the whole numbers in the table
    // have exact float forms.
    EXPECT_EQ(settings.max_chars_per_line, row.width);
    EXPECT_EQ(settings.centred, row.centred);
    // Reading a tail that is in order must leave the screen and the speaker alone, even where
    // parameters are ignored.
    EXPECT_EQ(console.Transcript(), "");
    EXPECT_TRUE(console.Sounds().empty());
  }
}

// A switch matches as its single letter or its full word, before or after the name. Shortened
// words are refused, unlike the long options of the filter command line, so "/uni" ends the run as
// an invalid switch.
TEST(ParameterLoopTest, TheUnicodeSwitchInAnyCase) {
  for (const char* tail : {"a /u", "a/U", "/Unicode a", "a /UNICODE /nc"}) {
    SCOPED_TRACE(tail);
    ScriptedConsole console;
    const RunSettings settings = SettingsFrom(tail, console);
    EXPECT_TRUE(settings.unicode);
    EXPECT_EQ(settings.html_file_name, "A");
  }
  ScriptedConsole console;
  EXPECT_FALSE(SettingsFrom("a /nc", console).unicode);
  EXPECT_EQ(EndingOf("a /uni", console), ExitStatus::kInvalidSwitch);
}

// The readable, Unicode and centring settings are independent: each row sets one or more of them
// in a different order or glued together, and none may disturb another. In "a /c/R/nc" the last
// centring switch still wins with /R standing between the two.
TEST(ParameterLoopTest, TheReadableSwitchInAnyCaseBesideTheOthers) {
  struct Row {
    const char* tail;
    bool unicode;
    CentredSetting centred;
  };
  const Row rows[] = {
      {"a /r", false, CentredSetting::kUndecided},
      {"a/R", false, CentredSetting::kUndecided},
      {"/Readable a", false, CentredSetting::kUndecided},
      {"a /READABLE /u", true, CentredSetting::kUndecided},
      {"a/u/r", true, CentredSetting::kUndecided},
      {"a /r /c", false, CentredSetting::kEnabled},
      {"a /c/R/nc", false, CentredSetting::kDisabled},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tail);
    ScriptedConsole console;
    const RunSettings settings = SettingsFrom(row.tail, console);
    EXPECT_TRUE(settings.readable);
    EXPECT_EQ(settings.unicode, row.unicode);
    EXPECT_EQ(settings.centred, row.centred);
    EXPECT_EQ(settings.html_file_name, "A");
    EXPECT_EQ(console.Transcript(), "");
  }
  ScriptedConsole console;
  // One console can serve several tails here because nothing below looks at its transcript.
  EXPECT_FALSE(SettingsFrom("a /u /nc", console).readable);
  for (const char* tail : {"a /read", "a /rd", "a /readables"}) {
    SCOPED_TRACE(tail);
    EXPECT_EQ(EndingOf(tail, console), ExitStatus::kInvalidSwitch);
  }
}

// /L lists the targets of links, and turns the readable reading on where it is not given.
TEST(ParameterLoopTest, TheLinksSwitchTurnsTheReadableReadingOn) {
  const struct {
    const char* tail;
    bool unicode;
  } rows[] = {
      {"a /l", false},   {"a/L", false},        {"/LINKS a", false}, {"a /r /l", false},
      {"a /l/r", false}, {"a /Links /u", true}, {"a/u/l/c", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.tail);
    ScriptedConsole console;
    const RunSettings settings = SettingsFrom(row.tail, console);
    EXPECT_TRUE(settings.links);
    EXPECT_TRUE(settings.readable);
    EXPECT_EQ(settings.unicode, row.unicode);
    EXPECT_EQ(settings.html_file_name, "A");
    EXPECT_EQ(console.Transcript(), "");
  }
  ScriptedConsole console;
  // The dependence runs one way: /L brings the readable reading with it, but /R alone must not
  // list links.
  EXPECT_FALSE(SettingsFrom("a /r /u", console).links);
  for (const char* tail : {"a /link", "a /ln", "a /linkss"}) {
    SCOPED_TRACE(tail);
    EXPECT_EQ(EndingOf(tail, console), ExitStatus::kInvalidSwitch);
  }
}

// ReadParameters works on settings it is given and does not reset them. With the page name already
// set, "OUT.TXT" moves on to the text name and 40 to the width, and the centring stays because the
// tail has no switch for it.
TEST(ParameterLoopTest, KeepsSlotsThatAreAlreadyFilled) {
  ScriptedConsole console;
  RunSettings settings;
  settings.html_file_name = "GIVEN.HTM";
  settings.centred = CentredSetting::kEnabled;
  ReadParameters("OUT.TXT 40", settings, console);
  EXPECT_EQ(settings.html_file_name, "GIVEN.HTM");
  EXPECT_EQ(settings.text_file_name, "OUT.TXT");
  EXPECT_EQ(settings.max_chars_per_line, 40.0f);
  EXPECT_EQ(settings.centred, CentredSetting::kEnabled);
}

// The first bad switch ends the run, so "/x /?" reports /X and shows no help. The message carries
// the switch in upper case because the tail was normalised. A slash left alone by the splitting,
// as in "a / b", is reported as the switch "/".
TEST(ParameterLoopTest, ReportsAnInvalidSwitchAndStops) {
  struct Row {
    const char* name;
    const char* tail;
    const char* line;
  };
  const Row rows[] = {
      {"unknown letter", "/x", "Invalid command switch - /X"},
      {"first of two wins", "/x /?", "Invalid command switch - /X"},
      {"lone slash", "a / b", "Invalid command switch - /"},
      {"trailing slash", "page.htm/", "Invalid command switch - /"},
      {"near miss", "/ncx", "Invalid command switch - /NCX"},
      {"British spelling", "/centre", "Invalid command switch - /CENTRE"},
      {"switch with a value", "/c60", "Invalid command switch - /C60"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Starting on row 3 shows that the message is written at the cursor without clearing the
    // screen; its line end then leaves the cursor on row 4.
    ScriptedConsole console(3);
    EXPECT_EQ(EndingOf(row.tail, console), ExitStatus::kInvalidSwitch);
    EXPECT_EQ(console.Transcript(), std::string(row.line) + "\n");
    EXPECT_EQ(console.TrimmedRow(3), row.line);
    EXPECT_EQ(console.CursorRow(), 4);
    EXPECT_EQ(console.Sounds(), std::vector<Sound>{kBeep});
  }
}

// Help is recognised in whatever position it stands, also after all three slots are full, as in "a
// b 60 ?". A bare question mark has to be the whole parameter: "?.htm" is taken as a file name. In
// "/? /x" the help comes first, so the bad switch after it is not reported.
TEST(ParameterLoopTest, ShowsHelpAndStops) {
  for (const char* tail : {"/?", "/h", "/H", "?", "page.htm /?", "/? /x", "a b 60 ?"}) {
    SCOPED_TRACE(tail);
    ScriptedConsole console;
    EXPECT_EQ(EndingOf(tail, console), ExitStatus::kSuccess);
    // Searching backwards from position 0 can match only at the start of the row, so this asks
    // whether the row begins with the usage line.
    EXPECT_EQ(console.TrimmedRow(1).rfind("Usage: VELMORIN.EXE", 0), 0u);
    EXPECT_EQ(console.Transcript().find("Invalid"), std::string::npos);
    EXPECT_TRUE(console.Sounds().empty());
  }
}

// Parameters before the ending are taken; those after it are never looked at.
TEST(ParameterLoopTest, TakesParametersUpToTheEnding) {
  ScriptedConsole console;
  // The settings are declared outside the call so that they outlive the exception and show what
  // had been stored when it was thrown.
  RunSettings settings;
  EXPECT_THROW(ReadParameters("A.HTM /NC /X B.TXT /C", settings, console), ProgramEnd);
  EXPECT_EQ(settings.html_file_name, "A.HTM");
  // "B.TXT" stands after the bad "/X", so the text name stays empty, and the "/C" behind it does
  // not overturn "/NC".
  EXPECT_EQ(settings.text_file_name, "");
  EXPECT_EQ(settings.centred, CentredSetting::kDisabled);
}

// Takes the longest decimal number at the start and ignores the rest; with no number there the
// result is 0, which the parameter loop treats as no width. An exponent counts only if digits
// follow it, so "7E+X" is 7. Overflow gives infinity and underflow gives zero, both judged by the
// whole value and not by the exponent alone: "0.0000000001E50" is 1E40, beyond the float range,
// while "0.0000000001E-40" is 1E-50, below it.
TEST(LeadingDecimalTest, ReadsTheNumberAtTheStart) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Row {
    const char* name;
    const char* text;
    float expected;
  };
  const Row rows[] = {
      {"whole", "60", 60.0f},
      {"fraction", "45.5", 45.5f},
      {"exponent", "1E2", 100.0f},
      {"lower-case exponent", "1e2", 100.0f},
      {"signed exponent", "25E-1", 2.5f},
      {"trailing letters", "70abc", 70.0f},
      {"exponent without digits stops before E", "7E", 7.0f},
      {"exponent sign without digits", "7E+X", 7.0f},
      {"second point stops", "1.2.3", 1.2f},
      {"point first", ".5", 0.5f},
      {"point last", "5.", 5.0f},
      {"plus sign", "+40", 40.0f},
      {"minus sign", "-40", -40.0f},
      {"leading zeros", "0030", 30.0f},
      {"letters", "X", 0.0f},
      {"empty", "", 0.0f},
      {"point alone", ".", 0.0f},
      {"sign alone", "-", 0.0f},
      {"space first", " 60", 0.0f},
      {"hexadecimal is not decimal", "0x1A", 0.0f},
      {"inf is not a number", "inf", 0.0f},
      {"nan is not a number", "nan", 0.0f},
      {"rounded to single precision", "0.1", 0.1f},
      {"largest float", "3.4028235E38", std::numeric_limits<float>::max()},
      {"beyond the float range", "1E39", kInf},
      {"far beyond, huge exponent", "1E99999999999999999999999", kInf},
      {"negative beyond", "-1E39", -kInf},
      {"many digits beyond", "1234567890123456789012345678901234567890", kInf},
      {"below the float range", "1E-50", 0.0f},
      {"leading fraction zeros below the range",
       "0.00000000000000000000000000000000000000000000001", 0.0f},
      {"small mantissa, big exponent, still below", "0.0000000001E-40", 0.0f},
      {"long zero mantissa, big exponent, above", "0.0000000001E50", kInf},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Compared exactly, so 0.1 must arrive as the nearest float and not merely close to it.
    // Infinities compare equal to themselves, while a NaN would fail its row.
    EXPECT_EQ(LeadingDecimal(row.text), row.expected);
  }
  // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign of a negative number that underflows needs
  // this separate check.
  EXPECT_TRUE(std::signbit(LeadingDecimal("-1E-50")));
}

// A locale with a decimal comma must not change how "45.5" reads.
TEST(LeadingDecimalTest, IgnoresTheLocale) {
  // The call changes the locale of the whole process. It returns null and changes nothing when the
  // locale is not installed, in which case the test has nothing to show and is skipped.
  const char* german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  if (german == nullptr) GTEST_SKIP() << "no de_DE locale installed";
  EXPECT_EQ(LeadingDecimal("45.5"), 45.5f);
  // In this locale the C library's own number reading would accept the comma; here the number has
  // to end before it.
  EXPECT_EQ(LeadingDecimal("45,5"), 45.0f);
  // Puts back the locale a program starts with, so that tests run later in the same process are
  // not affected.
  std::setlocale(LC_NUMERIC, "C");
}

// The extension starts at the last dot behind the last separator, whether backslash or slash, and
// includes the dot. The dot in "C:\WEB.V2\PAGE" belongs to a directory, so the result is empty. A
// dot at the end gives "." and not an empty text, a difference the naming rules below rely on.
TEST(FileExtensionTest, TakesTheExtensionOfTheLastComponent) {
  struct Row {
    const char* name;
    const char* file_name;
    const char* expected;
  };
  const Row rows[] = {
      {"plain", "PAGE.HTM", ".HTM"},
      {"last dot wins", "A.B.C", ".C"},
      {"dot at the end", "PAGE.", "."},
      {"no dot", "PAGE", ""},
      {"dot only in a directory", "C:\\WEB.V2\\PAGE", ""},
      {"dot only in a directory, forward slash", "WEB.V2/PAGE", ""},
      {"dot after the last directory", "C:\\WEB.V2\\PAGE.HTML", ".HTML"},
      {"empty name", "", ""},
      {"dot first", ".HTM", ".HTM"},
      {"name is a directory", "C:\\WEB\\", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(FileExtension(row.file_name), row.expected);
  }
}

struct NameRow {
  const char* name;
  std::string input;
  std::string expected;
};

// An empty extension is the sign to append. "PAGE." has the extension "." and is left alone, which
// gives the user a way to name a file without any extension.
TEST(NamingRulesTest, AppendsHtmOnlyWithoutAnExtension) {
  const NameRow rows[] = {
      {"no extension", "PAGE", "PAGE.HTM"},
      {"lower-case name still gets upper case", "page", "page.HTM"},
      {"extension kept", "PAGE.HTML", "PAGE.HTML"},
      {"lone dot counts as extension", "PAGE.", "PAGE."},
      {"dot only in a directory", "C:\\WEB.V2\\PAGE", "C:\\WEB.V2\\PAGE.HTM"},
  };
  for (const NameRow& row : rows) {
    SCOPED_TRACE(row.name);
    // Works on a copy, because ApplyHtmExtension changes the name it is given and the rows are
    // const.
    std::string name = row.input;
    ApplyHtmExtension(name);
    EXPECT_EQ(name, row.expected);
  }
}

// The whole path is put into upper case, directories too, and the text from the last dot of the
// last component is replaced by ".TXT". "C:\WEB.V2\PAGE.HTM" keeps the dot in its directory, and a
// name without an extension just gets ".TXT" added, which for an empty name leaves ".TXT" alone.
TEST(NamingRulesTest, DerivesTheTextFileName) {
  const NameRow rows[] = {
      {"lower case", "page.htm", "PAGE.TXT"},
      {"with directory", "C:\\WEB\\INDEX.HTML", "C:\\WEB\\INDEX.TXT"},
      {"only the last dot goes", "A.B.HTM", "A.B.TXT"},
      {"dotted directory", "C:\\WEB.V2\\PAGE.HTM", "C:\\WEB.V2\\PAGE.TXT"},
      {"lone dot", "page.", "PAGE.TXT"},
      {"no dot at all", "page", "PAGE.TXT"},
      {"empty", "", ".TXT"},
      {"code page 437 letter unchanged", "\x84x.htm", "\x84X.TXT"},
  };
  for (const NameRow& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(DefaultTextFileName(row.input), row.expected);
  }
}

}  // namespace
}  // namespace velmorin::frontend
