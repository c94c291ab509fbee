// Fuzzed keys into the entry field, with fuzzed parameters in the range its callers use. The
// console checks the screen at every poll: by then the field has carried out the previous key.
//
// Input: byte 0 the field column, byte 1 the width, bytes 2-3 the maximal length (1 to 300),
// byte 4 the modes (bits 0-2 sound, 3-4 exit keys, 5-6 fill, each including a value outside
// the named ones), byte 5 the initial length in pairs of bytes, then the initial text (one
// byte a character, taken from the accepted list), then the keys: byte 0 makes the next byte a
// scan code, byte 1 picks an editing key with the next byte, byte 2 is an empty poll, every
// other byte is that ordinary key. When the keys run out, every poll gives Esc.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "frontend/questions.h"
#include "fuzz_check.h"
#include "scripted_console.h"

namespace velmorin::fuzzing {
namespace {

using frontend::EntryFieldParams;
using frontend::ExitKeys;
using frontend::FieldExit;
using frontend::FillMode;
using frontend::SoundMode;
using Sound = testing::ScriptedConsole::Sound;

constexpr int kRow = 12;
constexpr int kLastFieldColumn = 78;

// The characters the field takes as text, in code page 437 (104 different bytes).
constexpr std::string_view kAccepted =
    "abcdefghijklmnopqrstuvwxyz\x86\x84\x94"
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ\x8F\x8E\x99"
    "1234567890!\"#%&/()=-.,_:;<>+?'*\x82\x90 \\^\xE1\x88~\x8C\x83\xA0\xA1\x98\x8B\xFE";

static_assert(kAccepted.size() == 104);

bool IsAccepted(char c) {
  return kAccepted.find(c) != std::string_view::npos;
}

bool SignalsRefusal(SoundMode mode) {
  return mode == SoundMode::kBell || mode == SoundMode::kTone || mode == SoundMode::kToneAndTunes;
}

// What the text and the cursor position must be after each key, following the editing rules;
// the view offset is left to the field and read back from the cursor column.
class FieldModel {
 public:
  explicit FieldModel(const EntryFieldParams& params)
      : params_(params), text_(params.initial_text), p_(text_.size() + 1) {}

  void Apply(const std::string& key) {
    if (key.size() == 1 && IsAccepted(key[0])) return Type(key[0]);
    if (key.size() == 2 && key[0] == '\0') return Extended(key[1]);
    if (key.size() != 1) return;
    switch (key[0]) {
      case '\b':
        started_ = true;
        if (p_ == 1) return Refuse();
        --p_;
        text_.erase(p_ - 1, 1);
        return;
      case '\x1B':
        return Leave(FieldExit::kEscape);
      case '\r':
        return Leave(FieldExit::kEnter);
      case '\t':
        return LeaveByFormKey(FieldExit::kTab);
      default:
        return;
    }
  }

  const std::string& Text() const { return text_; }
  std::size_t Cursor() const { return p_; }
  std::size_t Refusals() const { return refusals_; }
  bool Left() const { return left_; }
  FieldExit Exit() const { return exit_; }

 private:
  void Type(char c) {
    if (!started_) {
      started_ = true;
      text_.assign(1, c);
      p_ = 2;
      return;
    }
    if (text_.size() >= params_.max_length) return Refuse();
    text_.insert(p_ - 1, 1, c);
    ++p_;
  }

  void Extended(char scan) {
    switch (scan) {
      case console::kScanLeft:
        started_ = true;
        if (p_ == 1) return Refuse();
        --p_;
        return;
      case console::kScanRight:
        started_ = true;
        if (p_ == text_.size() + 1) return Refuse();
        ++p_;
        return;
      case console::kScanHome:
        started_ = true;
        p_ = 1;
        return;
      case console::kScanEnd:
        started_ = true;
        p_ = text_.size() + 1;
        return;
      case console::kScanDelete:
        return Delete();
      case console::kScanUp:
        return LeaveByFormKey(FieldExit::kUp);
      case console::kScanDown:
        return LeaveByFormKey(FieldExit::kDown);
      default:
        return;
    }
  }

  void Delete() {
    if (!started_) {
      started_ = true;
      text_.clear();
      p_ = 1;
      return;
    }
    if (p_ == text_.size() + 1) return Refuse();
    text_.erase(p_ - 1, 1);
  }

  void LeaveByFormKey(FieldExit exit) {
    if (params_.exit_keys != ExitKeys::kEnterAndEscape) Leave(exit);
  }
  void Leave(FieldExit exit) {
    left_ = true;
    exit_ = exit;
  }
  void Refuse() { ++refusals_; }

  const EntryFieldParams& params_;
  std::string text_;
  std::size_t p_;
  bool started_ = false;
  std::size_t refusals_ = 0;
  bool left_ = false;
  FieldExit exit_ = FieldExit::kEnter;
};

// The prompt of a caller: "[" just before the field, w blanks, "]" just after it.
std::string PromptRow(const EntryFieldParams& params) {
  std::string row(testing::ScriptedConsole::kColumns, ' ');
  const auto column = static_cast<std::size_t>(params.column);
  for (std::size_t i = 0; i + 1 < column; ++i) row[i] = 'P';
  if (column > 0) row[column - 1] = '[';
  row[column + params.width] = ']';
  return row;
}

std::size_t RefusalSounds(const testing::ScriptedConsole& console, SoundMode mode) {
  const Sound bell{Sound::Kind::kBeep};
  const Sound tone{Sound::Kind::kTone, 200, 1.0};
  std::size_t count = 0;
  for (const Sound& sound : console.Sounds()) {
    const bool refusal =
        (mode == SoundMode::kBell && sound == bell) ||
        ((mode == SoundMode::kTone || mode == SoundMode::kToneAndTunes) && sound == tone);
    Check(refusal, "a sound that is not the refusal signal of the sound mode");
    ++count;
  }
  return count;
}

// Checks the picture before handing out each key, and tells the model which key it was.
class CheckingConsole : public testing::ScriptedConsole {
 public:
  CheckingConsole(const EntryFieldParams& params, FieldModel& model)
      : ScriptedConsole(kRow), params_(params), model_(model), prompt_(PromptRow(params)) {
    SetCursor(kRow, 1, false);
    Print(prompt_, false);
    SetCursor(kRow, 1, false);
  }

  std::string PollKey() override {
    CheckPicture();
    std::string key = ScriptedConsole::PollKey();
    model_.Apply(key);
    return key;
  }

  // The cursor stands in the field; the field's columns show characters v+1 to v+w of the text
  // and fill after its end, where v is what the cursor column says is hidden on the left; the
  // rest of the row keeps the prompt.
  void CheckPicture() const {
    Check(CursorRow() == kRow, "cursor left the field's row");
    Check(CursorVisible(), "cursor not made visible");
    const int field_column = CursorColumn() - params_.column;
    Check(field_column >= 1 && static_cast<std::size_t>(field_column) <= params_.width,
          "cursor outside the field");
    const std::size_t p = model_.Cursor();
    Check(p >= static_cast<std::size_t>(field_column),
          "cursor column beyond the cursor's place in the text");
    const std::size_t v = p - static_cast<std::size_t>(field_column);
    std::string expected = prompt_;
    const std::string_view text = model_.Text();
    const std::string window(text.substr(std::min(v, text.size()), params_.width));
    const char fill = params_.fill == FillMode::kByte255 ? '\xFF' : ' ';
    expected.replace(static_cast<std::size_t>(params_.column), params_.width,
                     std::string(params_.width, fill));
    expected.replace(static_cast<std::size_t>(params_.column), window.size(), window);
    Check(Row(kRow) == expected, "the row does not show the window onto the text");
    Check(TrimmedRow(kRow - 1).empty() && TrimmedRow(kRow + 1).empty(),
          "the field drew outside its row");
    if (SignalsRefusal(params_.sound)) {
      Check(RefusalSounds(*this, params_.sound) == model_.Refusals(),
            "refusals and refusal sounds differ");
    } else {
      Check(Sounds().empty(), "a sound in a silent mode");
    }
  }

 private:
  const EntryFieldParams& params_;
  FieldModel& model_;
  std::string prompt_;
};

std::size_t TuneLength(FieldExit exit) {
  switch (exit) {
    case FieldExit::kEscape:
      return 21;
    case FieldExit::kEnter:
      return 3;
    case FieldExit::kTab:
    case FieldExit::kUp:
    case FieldExit::kDown:
      return 2;
  }
  return 0;
}

struct Input {
  const std::uint8_t* at;
  const std::uint8_t* end;
  bool Empty() const { return at == end; }
  std::uint8_t Next() { return at == end ? 0 : *at++; }
};

EntryFieldParams ReadParams(Input& input) {
  EntryFieldParams params;
  params.column = input.Next() % kLastFieldColumn;
  params.width = 1 + input.Next() % static_cast<std::size_t>(kLastFieldColumn - params.column);
  const std::size_t low = input.Next();
  const std::size_t max_length_bits = low | std::size_t{input.Next()} << 8;
  params.max_length = 1 + max_length_bits % 300;
  const std::uint8_t modes = input.Next();
  params.sound = static_cast<SoundMode>((modes & 7) % 5);
  params.exit_keys = static_cast<ExitKeys>(((modes >> 3) & 3) % 3);
  params.fill = static_cast<FillMode>(((modes >> 5) & 3) % 3);
  const std::size_t initial_length = 2 * std::size_t{input.Next()};
  for (std::size_t i = 0; i < initial_length && !input.Empty(); ++i) {
    params.initial_text.push_back(kAccepted[input.Next() % kAccepted.size()]);
  }
  return params;
}

std::vector<std::string> ReadKeys(Input& input) {
  constexpr char kEditingKeys[] = {console::kScanLeft,
                                   console::kScanRight,
                                   console::kScanHome,
                                   console::kScanEnd,
                                   console::kScanDelete,
                                   console::kScanUp,
                                   console::kScanDown,
                                   console::kScanInsert,
                                   '\r',
                                   '\b',
                                   '\t'};
  std::vector<std::string> keys;
  while (!input.Empty()) {
    const std::uint8_t b = input.Next();
    if (b == 0) {
      keys.push_back(testing::ExtendedKey(static_cast<char>(input.Next())));
    } else if (b == 1) {
      const char key = kEditingKeys[input.Next() % sizeof kEditingKeys];
      keys.push_back(key == '\r' || key == '\b' || key == '\t' ? std::string(1, key)
                                                               : testing::ExtendedKey(key));
    } else if (b == 2) {
      keys.emplace_back();
    } else {
      keys.emplace_back(1, static_cast<char>(b));
    }
  }
  return keys;
}

}  // namespace
}  // namespace velmorin::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmorin::fuzzing;
  Input input{data, data + size};
  const EntryFieldParams params = ReadParams(input);
  FieldModel model(params);
  CheckingConsole console(params, model);
  console.AddKeys(ReadKeys(input));

  const velmorin::frontend::EntryFieldResult result =
      velmorin::frontend::RunEntryField(console, params);
  Check(model.Left(), "the field returned before an exit key");
  Check(result.text.size() <= std::max(params.max_length, params.initial_text.size()),
        "text beyond the maximal length");
  Check(result.text == model.Text(), "returned text differs from the edited text");
  Check(result.exit == model.Exit(), "wrong exit code");
  const std::size_t tune = params.sound == SoundMode::kToneAndTunes ? TuneLength(result.exit) : 0;
  Check(console.Sounds().size() == (SignalsRefusal(params.sound) ? model.Refusals() : 0) + tune,
        "sounds on leaving do not match the sound mode");
  return 0;
}
