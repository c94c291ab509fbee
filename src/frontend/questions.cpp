#include "frontend/questions.h"

#include <optional>
#include <string>

#include "frontend/ascii_case.h"
#include "frontend/clear_line.h"
#include "frontend/entry_field.h"
#include "frontend/failure_region.h"
#include "frontend/key_poll.h"
#include "frontend/reports.h"
#include "frontend/unanswered_question.h"
#include "text/cp437.h"

namespace velmorin::frontend {
namespace {

constexpr std::string_view kHtmlNamePrompt = "Enter name of HTML file: [";
constexpr std::size_t kHtmlNameWidth = 52;
constexpr std::string_view kTextNamePrompt = "Enter name of text file to be created: [";
constexpr std::size_t kTextNameWidth = 38;
constexpr std::size_t kMaxNameLength = 250;

constexpr std::string_view kOverwriteQuestion =
    "You've specified an already existing file. Do you want to overwrite (Y/N)?";
constexpr int kOverwriteAnswerColumn = 76;

constexpr std::string_view kWidthQuestion =
    "Maximal number of characters for each line (Use arrow keys)?";
constexpr int kWidthColumn = 62;
constexpr int kStartWidth = 70;
constexpr int kMinWidth = 30;
constexpr int kMaxWidth = 250;

constexpr std::string_view kCentringQuestion = "Enable centred text (Y/N)?";
constexpr int kCentringAnswerColumn = 28;

void StartQuestion(console::Console& console, std::string_view text) {
  console.SetCursor(console.CurrentRow(), 1);
  console.Print(text, false);
}

std::string TrimSpaces(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The prompt ends with "[" just before the field; the closing "]" follows the field. The
// field edits code page 437; the name goes to the system in the locale's encoding. A proposal
// taken as it stands keeps its own bytes, as its shown form may hold stand-ins.
std::string AskName(console::Console& console, std::string_view prompt, std::size_t width,
                    std::string_view proposal, std::string_view missing) {
  const std::string shown = text::LocaleToShowableCp437(proposal);
  StartQuestion(console, std::string(prompt) + std::string(width, ' ') + "]");
  const EntryFieldResult result = RunEntryField(console, {.initial_text = shown,
                                                          .column = static_cast<int>(prompt.size()),
                                                          .max_length = kMaxNameLength,
                                                          .width = width,
                                                          .sound = SoundMode::kBell,
                                                          .exit_keys = ExitKeys::kEnterAndEscape,
                                                          .fill = FillMode::kByte255});
  // Blanked before the exit is looked at, so the stop message starts on an empty row.
  ClearLine(console);
  if (result.exit == FieldExit::kEscape) {
    NoteIfUnanswerable(missing, "ask for one");
    StopByUser(console);
  }
  const std::string typed = TrimSpaces(result.text);
  if (!shown.empty() && typed == TrimSpaces(shown)) return TrimSpaces(std::string(proposal));
  return text::Cp437ToLocale(typed);
}

// Waits for Y or N in either case; every other key is ignored, Esc stops the run.
bool ReadYesOrNo(console::Console& console, std::string_view missing, std::string_view asking) {
  for (;;) {
    const std::string key = AsciiLower(PollKeyOrBreak(console));
    if (key == "y") return true;
    if (key == "n") return false;
    if (key == console::kEscKey) {
      ClearLine(console);
      NoteIfUnanswerable(missing, asking);
      StopByUser(console);
    }
  }
}

enum class WidthKey { kLower, kRaise, kEscape, kEnter, kOther };

WidthKey ClassifyWidthKey(const std::string& key) {
  if (key == std::string{'\0', console::kScanLeft} || key == std::string{'\0', console::kScanUp}) {
    return WidthKey::kLower;
  }
  if (key == std::string{'\0', console::kScanRight} ||
      key == std::string{'\0', console::kScanDown}) {
    return WidthKey::kRaise;
  }
  if (key == console::kEscKey) return WidthKey::kEscape;
  if (key == "\r") return WidthKey::kEnter;
  return WidthKey::kOther;
}

// The trailing blank wipes the last digit when the number drops from three digits to two.
void ShowWidth(console::Console& console, int width) {
  console.SetCursor(console.CurrentRow(), kWidthColumn);
  console.Print(std::to_string(width) + " ", false);
}

// Polls until the width changes (returns the new one) or Enter is pressed (returns nullopt).
std::optional<int> NextWidth(console::Console& console, int width, std::string_view missing) {
  for (;;) {
    switch (ClassifyWidthKey(PollKeyOrBreak(console))) {
      case WidthKey::kLower:
        if (width > kMinWidth) return width - 1;
        break;
      case WidthKey::kRaise:
        if (width < kMaxWidth) return width + 1;
        break;
      case WidthKey::kEscape:
        ClearLine(console);
        NoteIfUnanswerable(missing, "ask for another");
        StopByUser(console);  // does not return
      case WidthKey::kEnter:
        return std::nullopt;
      case WidthKey::kOther:
        break;
    }
  }
}

}  // namespace

void AskHtmlFileName(console::Console& console, RunSettings& settings) {
  while (settings.html_file_name.empty()) {
    settings.html_file_name =
        AskName(console, kHtmlNamePrompt, kHtmlNameWidth, "", "no HTML file given");
  }
}

void AskTextFileName(console::Console& console, RunSettings& settings,
                     std::string_view default_name) {
  while (settings.text_file_name.empty()) {
    settings.text_file_name =
        AskName(console, kTextNamePrompt, kTextNameWidth, default_name, "no text file given");
  }
}

bool AskOverwrite(console::Console& console) {
  StartQuestion(console, kOverwriteQuestion);
  console.SetCursor(console.CurrentRow(), kOverwriteAnswerColumn, true);
  const bool yes = ReadYesOrNo(console, "the text file exists", "ask whether to overwrite it");
  ClearLine(console);
  return yes;
}

void AskLineWidth(console::Console& console, RunSettings& settings) {
  // Written so that a width that is not a number is asked for as well.
  if (settings.max_chars_per_line >= static_cast<float>(kMinWidth)) return;
  FailureRegionScope region(FailureRegion::kSettings);
  const std::string missing =
      settings.max_chars_per_line == 0.0f
          ? std::string("no width given")
          : "width " + WidthAsGiven(settings.max_chars_per_line) + " is below 30";
  StartQuestion(console, kWidthQuestion);
  std::optional<int> width = kStartWidth;
  while (width) {
    settings.max_chars_per_line = static_cast<float>(*width);
    ShowWidth(console, *width);
    width = NextWidth(console, *width, missing);
  }
  ClearLine(console);
}

void AskCentring(console::Console& console, RunSettings& settings) {
  if (settings.centred != CentredSetting::kUndecided) return;
  FailureRegionScope region(FailureRegion::kSettings);
  StartQuestion(console, kCentringQuestion);
  console.SetCursor(console.CurrentRow(), kCentringAnswerColumn, true);
  const bool yes = ReadYesOrNo(console, "neither /C nor /NC given", "ask whether to centre");
  settings.centred = yes ? CentredSetting::kEnabled : CentredSetting::kDisabled;
  ClearLine(console);
}

}  // namespace velmorin::frontend
