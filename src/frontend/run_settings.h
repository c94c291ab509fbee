#pragma once

#include <cstdint>
#include <string>

namespace velmorin::frontend {

// The centring choice: undecided until a switch or the question settles it.
enum class CentredSetting { kUndecided = 0, kEnabled = -1, kDisabled = 1 };

// The settings of the one run. Names are byte strings as the system takes them (the locale's
// encoding): from the command line as the shell gave them, typed ones encoded from code page
// 437. The screen shows them through text::LocaleToShowableCp437.
struct RunSettings {
  std::string html_file_name;
  std::string text_file_name;
  // 0 while not given; below 30 means "ask".
  float max_chars_per_line = 0.0f;
  CentredSetting centred = CentredSetting::kUndecided;
  // The /Unicode conversion: the page read in its own encoding, the text file in UTF-8.
  bool unicode = false;
  // The readable reading: the page laid out as a browser shows it (its text in UTF-8 with
  // /Unicode, else in code page 437).
  bool readable = false;
  // The readable reading with the targets of links numbered and listed (/Links turns
  // readable on too).
  bool links = false;
  std::uint64_t html_file_size = 0;
};

}  // namespace velmorin::frontend
