#include "frontend/questions.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "frontend/ascii_case.h"
#include "frontend/failure_region.h"
#include "frontend/program_end.h"
#include "frontend/reports.h"
#include "platform/keyboard_break.h"
#include "platform/standard_error.h"
#include "text/cp437.h"

namespace velmorin::frontend {

std::string PollKeyOrBreak(console::Console& console) {
  if (platform::StopRequested()) throw BreakRequest{};
  return console.PollKey();
}

void ClearLine(console::Console& console) {
  FailureRegionScope region(FailureRegion::kSettings);
  const int row = console.CurrentRow();
  console.SetCursor(row, 1);
  console.Print(std::string(79, ' '), false);
  console.SetCursor(row, 1);
}

namespace {

constexpr int kLastColumn = console::kScreenColumns;
constexpr char kByte255 = '\xFF';

// The characters a file name may be typed with, in code page 437 (a-acute and a-umlaut
// occur twice; 104 different bytes).
constexpr std::array<unsigned char, 106> kAcceptedCharacters = {
    // a to z, aring, auml, ouml
    97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116,
    117, 118, 119, 120, 121, 122, 134, 132, 148,
    // A to Z, Aring, Auml, Ouml
    65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88,
    89, 90, 143, 142, 153,
    // 1 to 9, 0, !, "
    49, 50, 51, 52, 53, 54, 55, 56, 57, 48, 33, 34,
    // # % & / ( ) = - . , _ : ; < > + ? ' *
    35, 37, 38, 47, 40, 41, 61, 45, 46, 44, 95, 58, 59, 60, 62, 43, 63, 39, 42,
    // eacute, Eacute, space, backslash, ^, szlig, ecirc, ~, icirc, acirc, aacute, iacute,
    // aacute, yuml, iuml, auml, small black square
    130, 144, 32, 92, 94, 225, 136, 126, 140, 131, 160, 161, 160, 152, 139, 132, 254};

bool IsAccepted(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return std::find(kAcceptedCharacters.begin(), kAcceptedCharacters.end(), byte) !=
         kAcceptedCharacters.end();
}

enum class Key {
  kCharacter,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kBackspace,
  kDelete,
  kEscape,
  kEnter,
  kTab,
  kUp,
  kDown,
  kOther,
};

Key ClassifyExtended(char scan_code) {
  switch (scan_code) {
    case console::kScanLeft:
      return Key::kLeft;
    case console::kScanRight:
      return Key::kRight;
    case console::kScanHome:
      return Key::kHome;
    case console::kScanEnd:
      return Key::kEnd;
    case console::kScanDelete:
      return Key::kDelete;
    case console::kScanUp:
      return Key::kUp;
    case console::kScanDown:
      return Key::kDown;
    default:
      return Key::kOther;
  }
}

// Accepted characters are tested first, as ordinary keys; control keys follow.
Key Classify(const std::string& key) {
  if (key.size() == 2 && key[0] == '\0') return ClassifyExtended(key[1]);
  if (key.size() != 1) return Key::kOther;
  if (IsAccepted(key[0])) return Key::kCharacter;
  switch (key[0]) {
    case 8:
      return Key::kBackspace;
    case console::kEsc:
      return Key::kEscape;
    case 13:
      return Key::kEnter;
    case 9:
      return Key::kTab;
    default:
      return Key::kOther;
  }
}

struct TuneStep {
  int frequency_hz;
  double ticks;
};

void PlaySteps(console::Console& console, std::initializer_list<TuneStep> steps) {
  for (const TuneStep& step : steps) console.Tone(step.frequency_hz, console::Ticks(step.ticks));
}

void PlayExitTune(console::Console& console, FieldExit exit) {
  switch (exit) {
    case FieldExit::kEscape:
      for (int hz = 800; hz <= 1000; hz += 10) console.Tone(hz, console::Ticks(0.05));
      return;
    case FieldExit::kEnter:
      PlaySteps(console, {{1000, 0.09}, {1500, 0.09}, {500, 0.5}});
      return;
    case FieldExit::kTab:
      PlaySteps(console, {{1000, 0.5}, {1200, 0.5}});
      return;
    case FieldExit::kUp:
    case FieldExit::kDown:
      PlaySteps(console, {{700, 0.5}, {1000, 1}});
      return;
  }
}

// The field while it is open. Positions follow the screen picture: p_ is the 1-based index of
// the character under the cursor (size + 1 after the end), v_ the characters hidden on the
// left, so the cursor stands on field column p_ - v_, always 1 to width.
class Field {
 public:
  Field(console::Console& console, const EntryFieldParams& params);
  EntryFieldResult Run();

 private:
  enum class Outcome { kUnchanged, kChanged, kLeft };

  Outcome Handle(const std::string& key);
  Outcome TypeCharacter(char c);
  void AppendCharacter(char c);
  Outcome MoveLeft();
  Outcome MoveRight();
  Outcome MoveHome();
  Outcome MoveEnd();
  Outcome DeleteBefore();
  Outcome DeleteAt();
  Outcome Leave(FieldExit exit);
  Outcome Refuse();

  std::size_t CursorInField() const { return p_ - v_; }
  bool CursorAfterEnd() const { return p_ == text_.size() + 1; }
  int ScreenColumn(std::size_t field_column) const {
    return params_.column + static_cast<int>(field_column);
  }
  void Write(int column, std::string_view text);
  void Redraw();
  void PlaceCursor();

  console::Console& console_;
  const EntryFieldParams& params_;
  const int row_;
  std::string text_;
  std::size_t p_;
  std::size_t v_ = 0;
  bool started_ = false;
  FieldExit exit_ = FieldExit::kEnter;
};

Field::Field(console::Console& console, const EntryFieldParams& params)
    : console_(console),
      params_(params),
      row_(console.CurrentRow()),
      text_(params.initial_text),
      p_(text_.size() + 1) {
  // A long proposal opens with its end in view and the cursor on the last column.
  if (p_ > params_.width) v_ = p_ - params_.width;
}

EntryFieldResult Field::Run() {
  if (params_.fill == FillMode::kByte255) {
    Redraw();
  } else {
    Write(ScreenColumn(1), std::string_view(text_).substr(v_, params_.width));
  }
  for (;;) {
    PlaceCursor();
    Outcome outcome = Outcome::kUnchanged;
    while (outcome == Outcome::kUnchanged) outcome = Handle(PollKeyOrBreak(console_));
    if (outcome == Outcome::kLeft) return {text_, exit_};
  }
}

Field::Outcome Field::Handle(const std::string& key) {
  const bool form_keys = params_.exit_keys != ExitKeys::kEnterAndEscape;
  switch (Classify(key)) {
    case Key::kCharacter:
      return TypeCharacter(key[0]);
    case Key::kLeft:
      return MoveLeft();
    case Key::kRight:
      return MoveRight();
    case Key::kHome:
      return MoveHome();
    case Key::kEnd:
      return MoveEnd();
    case Key::kBackspace:
      return DeleteBefore();
    case Key::kDelete:
      return DeleteAt();
    case Key::kEscape:
      return Leave(FieldExit::kEscape);
    case Key::kEnter:
      return Leave(FieldExit::kEnter);
    case Key::kTab:
      return form_keys ? Leave(FieldExit::kTab) : Outcome::kUnchanged;
    case Key::kUp:
      return form_keys ? Leave(FieldExit::kUp) : Outcome::kUnchanged;
    case Key::kDown:
      return form_keys ? Leave(FieldExit::kDown) : Outcome::kUnchanged;
    case Key::kOther:
      return Outcome::kUnchanged;
  }
  return Outcome::kUnchanged;
}

Field::Outcome Field::TypeCharacter(char c) {
  if (!started_) {
    // The proposal gives way to what the user types.
    started_ = true;
    text_.assign(1, c);
    p_ = 2;
    // A field one column wide shows the cursor after the character by scrolling past it.
    v_ = p_ > params_.width ? p_ - params_.width : 0;
    Redraw();
    return Outcome::kChanged;
  }
  // `>=` rather than `==`: a proposal longer than the limit must not grow further.
  if (text_.size() >= params_.max_length) return Refuse();
  if (CursorAfterEnd()) {
    AppendCharacter(c);
    return Outcome::kChanged;
  }
  text_.insert(p_ - 1, 1, c);
  ++p_;
  // Scrolls by the index, not the column: past the field width the cursor keeps its column.
  if (p_ > params_.width) ++v_;
  Redraw();
  return Outcome::kChanged;
}

void Field::AppendCharacter(char c) {
  text_.push_back(c);
  if (CursorInField() == params_.width) {
    ++v_;
    Redraw();
  } else {
    Write(ScreenColumn(CursorInField()), std::string_view(&c, 1));
  }
  ++p_;
}

Field::Outcome Field::MoveLeft() {
  started_ = true;
  if (p_ == 1) return Refuse();
  if (CursorInField() == 1) {
    --v_;
    Redraw();
  }
  --p_;
  return Outcome::kChanged;
}

Field::Outcome Field::MoveRight() {
  started_ = true;
  if (CursorAfterEnd()) return Refuse();
  if (CursorInField() == params_.width) {
    ++v_;
    Redraw();
  }
  ++p_;
  return Outcome::kChanged;
}

Field::Outcome Field::MoveHome() {
  started_ = true;
  p_ = 1;
  v_ = 0;
  Redraw();
  return Outcome::kChanged;
}

Field::Outcome Field::MoveEnd() {
  started_ = true;
  p_ = text_.size() + 1;
  v_ = p_ > params_.width ? p_ - params_.width : 0;
  Redraw();
  return Outcome::kChanged;
}

Field::Outcome Field::DeleteBefore() {
  started_ = true;
  if (p_ == 1) return Refuse();
  --p_;
  // Only when the cursor would leave the first column does the view move.
  if (p_ == v_) --v_;
  text_.erase(p_ - 1, 1);
  Redraw();
  return Outcome::kChanged;
}

Field::Outcome Field::DeleteAt() {
  if (!started_) {
    started_ = true;
    text_.clear();
    p_ = 1;
    v_ = 0;
    Redraw();
    return Outcome::kChanged;
  }
  if (CursorAfterEnd()) return Refuse();
  text_.erase(p_ - 1, 1);
  Redraw();
  return Outcome::kChanged;
}

Field::Outcome Field::Leave(FieldExit exit) {
  if (params_.sound == SoundMode::kToneAndTunes) PlayExitTune(console_, exit);
  exit_ = exit;
  return Outcome::kLeft;
}

Field::Outcome Field::Refuse() {
  switch (params_.sound) {
    case SoundMode::kSilent:
      break;
    case SoundMode::kBell:
      console_.Beep();
      break;
    case SoundMode::kTone:
    case SoundMode::kToneAndTunes:
      console_.Tone(200, console::Ticks(1));
      break;
  }
  return Outcome::kUnchanged;
}

// Clipped at column 80: printing there would wrap onto the next row.
void Field::Write(int column, std::string_view text) {
  if (column > kLastColumn) return;
  text = text.substr(0, static_cast<std::size_t>(kLastColumn - column) + 1);
  console_.SetCursor(row_, column);
  console_.Print(text, false);
}

// The whole field in one write: the visible part of the text, then fill.
void Field::Redraw() {
  std::string picture(std::string_view(text_).substr(v_, params_.width));
  const char fill = params_.fill == FillMode::kByte255 ? kByte255 : ' ';
  picture.resize(params_.width, fill);
  Write(ScreenColumn(1), picture);
}

void Field::PlaceCursor() {
  console_.SetCursor(row_, std::min(ScreenColumn(CursorInField()), kLastColumn), true);
}

}  // namespace

EntryFieldResult RunEntryField(console::Console& console, const EntryFieldParams& params) {
  FailureRegionScope region(FailureRegion::kSettings);
  return Field(console, params).Run();
}

std::string UnansweredNote(std::string_view missing, std::string_view asking) {
  return "velmorin: " + std::string(missing) + "; no keyboard to " + std::string(asking) + "\n";
}

void NoteIfUnanswerable(std::string_view missing, std::string_view asking) {
  if (platform::StandardInputHasEnded()) {
    platform::WriteStandardError(UnansweredNote(missing, asking));
  }
}

std::string WidthAsGiven(float width) {
  std::array<char, 32> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), width);
  return std::string(digits.data(), result.ptr);
}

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
