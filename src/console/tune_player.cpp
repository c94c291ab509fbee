#include "console/tune_player.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "text/ascii.h"

namespace velmorin::console {
namespace {

constexpr double kTopC = 4186.0;  // Hz, C of the highest octave
constexpr int kHighestOctave = 6;
constexpr int kSemitonesPerOctave = 12;
constexpr int kHighestNoteNumber = kSemitonesPerOctave * (kHighestOctave + 1);
constexpr int kShortestLength = 64;
// A whole note is four quarter notes; at a tempo of one quarter note a minute it lasts 240 s.
constexpr double kWholeNoteAtTempoOne = 240e9;  // nanoseconds
// Larger than every number the commands take, so that a long run of digits cannot overflow.
constexpr int kNumberCap = 100000;

// Semitones above C of the letters A to G.
constexpr std::array<int, 7> kLetterSemitones = {9, 11, 0, 2, 4, 5, 7};

enum class Articulation { kNormal, kLegato, kStaccato };

// The part of a note's length during which it sounds.
double SoundingShare(Articulation articulation) {
  switch (articulation) {
    case Articulation::kNormal:
      return 7.0 / 8.0;
    case Articulation::kLegato:
      return 1.0;
    case Articulation::kStaccato:
      return 3.0 / 4.0;
  }
  return 1.0;
}

int Frequency(int octave, int semitone) {
  const double octaves_below_top = kHighestOctave - octave - semitone / double{kSemitonesPerOctave};
  return static_cast<int>(std::lround(kTopC / std::exp2(octaves_below_top)));
}

std::chrono::nanoseconds Nanoseconds(double count) {
  return std::chrono::nanoseconds(std::llround(count));
}

// Spaces dropped and letters in upper case, so that the reader sees commands only.
std::string Normalise(std::string_view tune) {
  std::string text;
  text.reserve(tune.size());
  for (char c : tune) {
    if (c == ' ') continue;
    text.push_back(text::AsciiUpper(c));
  }
  return text;
}

class TuneReader {
 public:
  explicit TuneReader(std::string_view tune) : text_(Normalise(tune)) {}

  std::vector<ToneStep> Read() {
    while (at_ < text_.size()) Command(text_[at_++]);
    return std::move(steps_);
  }

 private:
  bool Accept(char c) {
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  std::optional<int> Number();
  std::optional<int> NumberIn(int lowest, int highest);
  double Dots();

  void Command(char c);
  void Note(int semitone);
  void NoteNumber();
  void Pause();
  void Modifier();

  double LengthNs(int length, double dots) const {
    return kWholeNoteAtTempoOne / tempo_ / length * dots;
  }
  void AddNote(int frequency_hz, double length_ns);
  void AddPause(double length_ns) { steps_.push_back({0, {}, Nanoseconds(length_ns)}); }

  std::string text_;
  std::size_t at_ = 0;
  int octave_ = 4;
  int length_ = 4;
  int tempo_ = 120;
  Articulation articulation_ = Articulation::kNormal;
  std::vector<ToneStep> steps_;
};

// The digits at the reading position, none when there are none.
std::optional<int> TuneReader::Number() {
  std::optional<int> number;
  while (at_ < text_.size() && text::IsAsciiDigit(text_[at_])) {
    number = std::min(number.value_or(0) * 10 + (text_[at_++] - '0'), kNumberCap);
  }
  return number;
}

// A number out of range is read and dropped like a missing one.
std::optional<int> TuneReader::NumberIn(int lowest, int highest) {
  const std::optional<int> number = Number();
  if (number && *number >= lowest && *number <= highest) return number;
  return std::nullopt;
}

// The factor by which the dots at the reading position lengthen a note.
double TuneReader::Dots() {
  double factor = 1.0;
  double addition = 1.0;
  while (Accept('.')) {
    addition /= 2;
    factor += addition;
  }
  return factor;
}

void TuneReader::Command(char c) {
  if (c >= 'A' && c <= 'G') return Note(kLetterSemitones[static_cast<std::size_t>(c - 'A')]);
  std::optional<int> number;
  switch (c) {
    case 'N':
      NoteNumber();
      break;
    case 'P':
    case 'R':
      Pause();
      break;
    case 'M':
      Modifier();
      break;
    case '<':
      octave_ = std::max(0, octave_ - 1);
      break;
    case '>':
      octave_ = std::min(kHighestOctave, octave_ + 1);
      break;
    case 'O':
      if ((number = NumberIn(0, kHighestOctave))) octave_ = *number;
      break;
    case 'L':
      if ((number = NumberIn(1, kShortestLength))) length_ = *number;
      break;
    case 'T':
      if ((number = NumberIn(32, 255))) tempo_ = *number;
      break;
    default:
      break;  // not a command: skipped
  }
}

void TuneReader::Note(int semitone) {
  if (Accept('#') || Accept('+')) {
    ++semitone;
  } else if (Accept('-')) {
    --semitone;
  }
  const int length = NumberIn(1, kShortestLength).value_or(length_);
  AddNote(Frequency(octave_, semitone), LengthNs(length, Dots()));
}

void TuneReader::NoteNumber() {
  const std::optional<int> number = NumberIn(0, kHighestNoteNumber);
  if (!number) return;
  const double length_ns = LengthNs(length_, Dots());
  if (*number == 0) return AddPause(length_ns);
  const int from_lowest_c = *number - 1;
  AddNote(Frequency(from_lowest_c / kSemitonesPerOctave, from_lowest_c % kSemitonesPerOctave),
          length_ns);
}

void TuneReader::Pause() {
  const std::optional<int> length = NumberIn(1, kShortestLength);
  if (length) AddPause(LengthNs(*length, Dots()));
}

// An M before anything but N, L, S, F or B is skipped alone.
void TuneReader::Modifier() {
  if (Accept('N')) {
    articulation_ = Articulation::kNormal;
  } else if (Accept('L')) {
    articulation_ = Articulation::kLegato;
  } else if (Accept('S')) {
    articulation_ = Articulation::kStaccato;
  } else if (Accept('F') || Accept('B')) {
    // Every tune plays in the foreground: the program waits for it anyway.
  }
}

// Rounded once for the whole length, so that the two parts add up to it exactly.
void TuneReader::AddNote(int frequency_hz, double length_ns) {
  const std::chrono::nanoseconds length = Nanoseconds(length_ns);
  const std::chrono::nanoseconds sounding = Nanoseconds(length_ns * SoundingShare(articulation_));
  steps_.push_back({frequency_hz, sounding, length - sounding});
}

}  // namespace

std::vector<ToneStep> ParseTune(std::string_view tune) {
  return TuneReader(tune).Read();
}

void PlayTune(std::string_view tune, ToneQueue& queue) {
  for (const ToneStep& step : ParseTune(tune)) {
    queue.Step(step.frequency_hz, step.sounding);
    queue.Step(0, step.silent);
  }
  queue.WaitUntilQuiet();
}

}  // namespace velmorin::console
