#pragma once

#include <chrono>
#include <string_view>
#include <vector>

#include "console/tone_queue.h"

namespace velmorin::console {

// One note or pause of a tune: `frequency_hz` sounds for `sounding`, then the speaker is
// silent for `silent`. A pause has frequency 0 and only a silent part.
struct ToneStep {
  int frequency_hz = 0;
  std::chrono::nanoseconds sounding{0};
  std::chrono::nanoseconds silent{0};

  bool operator==(const ToneStep&) const = default;
};

// Reads a tune in the music macro language:
//   A to G      a note of the current octave; # or + after it raises it a semitone, - lowers
//               it; then an optional length (n for 1/n of a whole note, 1 to 64) and dots
//   O n         octave 0 to 6 (default 4); in octave n, C is 4186 / 2^(6 - n) Hz and the other
//               notes follow the equal-tempered scale; < and > go an octave down and up
//   N n         note number n, 1 to 84 (C of octave 0 upward), 0 a pause; then dots
//   L n         the length of notes without one, 1 to 64 (default 4)
//   P n, R n    a pause of length n, then dots
//   T n         tempo, 32 to 255 quarter notes a minute (default 120)
//   MN ML MS    normal (sounds 7/8 of the length), legato (all of it), staccato (3/4)
//   MF MB       play in the foreground or background: both play in the foreground here
// Each dot adds half of the previous addition to the length. Frequencies are rounded to whole
// hertz. Case does not matter and spaces are ignored. Whatever cannot be read (an unknown
// character, a command whose number is missing or out of range) is skipped; a note with such a
// length takes the default length.
std::vector<ToneStep> ParseTune(std::string_view tune);

// Plays `tune` through `queue`: it starts once a sounding tone has ended, and returns when the
// whole tune, pauses included, has been played.
void PlayTune(std::string_view tune, ToneQueue& queue);

}  // namespace velmorin::console
