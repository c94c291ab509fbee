/*
 * Prints the program's banner and the messages of the endings that stop a run early. The ending
 * functions share one shape: they print to the console, beep where the ending calls for it, and
 * throw ProgramEnd with an exit status, so none of them returns to its caller. RunProgram catches
 * that exception and hands its status back. The text of a failure is built first as data, lines
 * and a beep count, and only then shown.
 */
#include "frontend/reports.h"

#include <string>
#include <vector>

#include "frontend/ascii_case.h"
#include "frontend/program_end.h"
#include "text/cp437.h"

namespace velmorin::frontend {

// The view returned owns nothing, so the configured value has to be a string literal or otherwise
// outlive every use; the same holds for the two functions below.
std::string_view ContactEmail() {
  return VELMORIN_CONTACT_EMAIL;
}
std::string_view HomepageAddress() {
  return VELMORIN_HOMEPAGE;
}
std::string_view ProgramVersion() {
  return VELMORIN_VERSION;
}

void PrintBanner(console::Console& console) {
  // The version becomes a std::string first because a literal and a string_view cannot be joined
  // with +.
  console.Print("Velmorin " + std::string(ProgramVersion()) + " - HTML to text converter", true);
  console.Print("", true);
}

namespace {

void PrintLines(console::Console& console, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) console.Print(line, true);
}

// What one failure shows: the lines are printed in order, and the beeps follow the last of them.
struct FailureMessage {
  std::vector<std::string> lines;
  int beeps;
};

// Two beeps set this failure apart from those with a known region, which beep once.
FailureMessage NoRegionMessage() {
  return {{"Unknown error!!!!!!", "Please contact us via E-mail and tell us what happened!",
           "E-mail address: " + std::string(ContactEmail())},
          2};
}

// The switch has no default label, so a compiler that checks enum switches can point out a region
// added without a message.
FailureMessage MessageFor(FailureRegion region) {
  switch (region) {
    case FailureRegion::kHtmlFile:
      return {{"Couldn't load HTML file!", "Check that you entered the correct file name."}, 1};
    case FailureRegion::kTextFile:
      return {{"Couldn't create text file!", "Check that you entered the correct file name."}, 1};
    case FailureRegion::kSettings:
      return {{"An unknown error occurated in the program!",
               "Please, contact us at Morvale Software via E-mail and tell us what happend.",
               "E-mail: " + std::string(ContactEmail())},
              1};
    case FailureRegion::kNone:
      return NoRegionMessage();
  }
  // A value outside the enum has no place in the run: report it as the unplaced failure.
  return NoRegionMessage();
}

// The usage text; the descriptions start in column 18. The switches the program added have
// lines of their own among those it always had.
std::vector<std::string> HelpLines() {
  return {
      "Usage: VELMORIN.EXE HTMLFile TextFile Characters/Line [/NoCenter | /NC]",
      "       [/Center | /C] [/H | /?]",
      "",
      "HTMLFile         Name of the HTML file that you want to convert.",
      "TextFile         Name of the text file that you want to create.",
      "Characters/Line  The maximal number of characters for each line.",
      "/Center | /C     Enables centred text.",
      "/NoCenter | /NC  Disables centred text.",
      "/Unicode | /U    Reads the page in its own encoding, writes UTF-8.",
      "/Readable | /R   Lays the page out as a browser shows it, tables in columns.",
      "/Links | /L      Numbers the links and lists their targets (with /R).",
      "/H | /?          Displays this help screen.",
      "",
      "You can read more about the Velmorin in the documentation file named",
      "'README.TXT'.",
      "Feel free to contact us via E-mail or visit our homepage.",
      "E-mail address: " + std::string(ContactEmail()),
      "Preliminary Homepage: " + std::string(HomepageAddress()),
      "",
      "",
      "",
  };
}

}  // namespace

void ShowHelpScreen(console::Console& console) {
  PrintLines(console, HelpLines());
  throw ProgramEnd{ExitStatus::kSuccess};
}

// The switch is upper-cased while still in the locale's bytes and converted for the screen
// afterwards.
void ReportInvalidSwitch(console::Console& console, std::string_view lower_switch) {
  console.Print("Invalid command switch - " + text::LocaleToShowableCp437(AsciiUpper(lower_switch)),
                true);
  console.Beep();
  throw ProgramEnd{ExitStatus::kInvalidSwitch};
}

void StopByUser(console::Console& console) {
  console.Print("Program stopped by user!", true);
  throw ProgramEnd{ExitStatus::kStoppedByUser};
}

// RunProgram reads the region and closes the files before it calls this, and calls it from a
// handler of its inner try, so the ProgramEnd thrown here reaches the outer one. For kHtmlFile,
// two lines are printed, one beep sounds and the run ends with kFailure.
void ReportFailure(console::Console& console, FailureRegion region) {
  const FailureMessage message = MessageFor(region);
  PrintLines(console, message.lines);
  for (int i = 0; i < message.beeps; ++i) console.Beep();
  throw ProgramEnd{ExitStatus::kFailure};
}

}  // namespace velmorin::frontend
