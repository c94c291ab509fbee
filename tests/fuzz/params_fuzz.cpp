// The command tail through normalisation, ParameterCount, the parameter list (against each
// parameter read on its own), FileExtension and the parameter loop. The input is the raw tail.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "../frontend/parameter_by_number.h"
#include "frontend/ascii_case.h"
#include "frontend/dos_command_line.h"
#include "frontend/program_end.h"
#include "fuzz_check.h"
#include "scripted_console.h"
#include "text/cp437.h"

namespace velmorin::fuzzing {
namespace {

using frontend::CentredSetting;
using frontend::ExitStatus;

bool HasLowerCaseLetter(std::string_view text) {
  for (const char c : text) {
    if (c >= 'a' && c <= 'z') return true;
  }
  return false;
}

void CheckNormalisedTail(std::string_view raw, std::string_view tail) {
  Check(tail.size() <= raw.size(), "normalised tail longer than the raw tail");
  Check(tail.find('\r') == std::string_view::npos, "carriage return in the normalised tail");
  Check(tail.find('\0') == std::string_view::npos, "zero byte in the normalised tail");
  Check(tail.empty() || tail[0] != ' ', "normalised tail begins with a space");
  Check(!HasLowerCaseLetter(tail), "lower-case letter in the normalised tail");
}

// A slash that is not the last byte of its run of separators makes the parameter "/" on its
// own and takes the bytes up to the next run with it; without one, every byte that is not a
// space lands in exactly one parameter, in order.
bool EverySlashEndsItsRun(std::string_view trimmed) {
  for (std::size_t i = 0; i + 1 < trimmed.size(); ++i) {
    if (trimmed[i] == '/' && (trimmed[i + 1] == ' ' || trimmed[i + 1] == '/')) return false;
  }
  return true;
}

std::string WithoutSpaces(std::string_view text) {
  std::string kept;
  for (const char c : text) {
    if (c != ' ') kept.push_back(c);
  }
  return kept;
}

std::vector<std::string> CheckedParameters(std::string_view tail) {
  const std::size_t count = frontend::ParameterCount(tail);
  std::vector<std::string> parameters;
  std::string joined;
  for (std::size_t n = 1; n <= count; ++n) {
    std::string parameter = testing::ParameterByNumber(tail, static_cast<double>(n));
    Check(parameter.find(' ') == std::string::npos, "parameter holds a space");
    Check(parameter.find('/', 1) == std::string::npos,
          "parameter holds a slash after its first byte");
    Check(testing::ParameterByNumber(tail, static_cast<double>(n) - 0.5).empty(),
          "fractional parameter number gives a parameter");
    joined += parameter;
    parameters.push_back(std::move(parameter));
  }
  Check(frontend::ParameterList(tail) == parameters,
        "the one-pass list differs from the parameters read one by one");
  Check(testing::ParameterByNumber(tail, 0).empty(), "parameter 0 is not empty");
  Check(testing::ParameterByNumber(tail, -1).empty(), "parameter -1 is not empty");
  Check(testing::ParameterByNumber(tail, static_cast<double>(count) + 1).empty(),
        "parameter past the count is not empty");
  Check(testing::ParameterByNumber(tail, static_cast<double>(count) + 0.5).empty(),
        "fractional parameter number gives a parameter");
  const std::string_view trimmed = frontend::TrimmedTail(tail);
  if (EverySlashEndsItsRun(trimmed))
    Check(joined == WithoutSpaces(trimmed), "parameters lose or repeat bytes");
  return parameters;
}

void CheckExtension(std::string_view name) {
  const std::string extension = frontend::FileExtension(name);
  Check(name.ends_with(extension), "extension is not the end of the name");
  const std::string_view last_part = name.substr(name.find_last_of("\\/") + 1);
  if (extension.empty()) {
    Check(last_part.find('.') == std::string_view::npos,
          "no extension although the last part holds a dot");
  } else {
    Check(extension.size() <= last_part.size(), "extension reaches past a directory separator");
    Check(extension.rfind('.') == 0, "extension does not start at the last dot");
  }
}

// What the parameter loop must make of the parameters: the names and the width go to the first
// open slot in order (an empty name or a width of 0 leaves it open), the last centre switch
// wins, /Unicode and /Readable anywhere set them (/Links sets itself and /Readable), and the
// first help request or unknown switch ends the run there.
struct Expected {
  std::string html;
  std::string text;
  bool width_given = false;
  CentredSetting centred = CentredSetting::kUndecided;
  bool unicode = false;
  bool readable = false;
  bool links = false;
  bool ends = false;
  ExitStatus status = ExitStatus::kSuccess;
  std::string transcript_start;
};

Expected ExpectedSettings(const std::vector<std::string>& parameters) {
  Expected expected;
  for (const std::string& parameter : parameters) {
    const std::string lower = frontend::AsciiLower(parameter);
    if (lower == "/nc" || lower == "/nocenter") {
      expected.centred = CentredSetting::kDisabled;
    } else if (lower == "/c" || lower == "/center") {
      expected.centred = CentredSetting::kEnabled;
    } else if (lower == "/u" || lower == "/unicode") {
      expected.unicode = true;
    } else if (lower == "/r" || lower == "/readable") {
      expected.readable = true;
    } else if (lower == "/l" || lower == "/links") {
      expected.links = true;
      expected.readable = true;
    } else if (lower == "/?" || lower == "/h" || lower == "?") {
      expected.ends = true;
      expected.transcript_start = "Usage: VELMORIN.EXE";
      return expected;
    } else if (!lower.empty() && lower[0] == '/') {
      expected.ends = true;
      expected.status = ExitStatus::kInvalidSwitch;
      // As the screen shows a switch from the command line: "?" for what it cannot show.
      expected.transcript_start =
          "Invalid command switch - " + text::LocaleToShowableCp437(parameter) + "\n";
      return expected;
    } else if (expected.html.empty()) {
      expected.html = parameter;
    } else if (expected.text.empty()) {
      expected.text = parameter;
    } else if (!parameter.empty() &&
               std::string_view("0123456789+-.").find(parameter[0]) != std::string_view::npos) {
      expected.width_given = true;
    }
  }
  return expected;
}

void CheckParameterLoop(std::string_view tail, const std::vector<std::string>& parameters) {
  const Expected expected = ExpectedSettings(parameters);
  testing::ScriptedConsole console;
  frontend::RunSettings settings;
  bool ended = false;
  try {
    frontend::ReadParameters(tail, settings, console);
  } catch (const frontend::ProgramEnd& end) {
    ended = true;
    Check(expected.ends && end.status == expected.status, "run ended other than expected");
    Check(console.Transcript().starts_with(expected.transcript_start),
          "wrong message at the end of the run");
    const std::size_t beeps = end.status == ExitStatus::kInvalidSwitch ? 1 : 0;
    Check(console.Sounds().size() == beeps,
          "not one beep for an invalid switch, or a sound with the help");
  }
  Check(ended == expected.ends, "parameter loop returned although the run had to end");
  if (ended) return;
  Check(settings.html_file_name == expected.html, "HTML file name is not the first name given");
  Check(settings.text_file_name == expected.text, "text file name is not the second name given");
  Check(settings.centred == expected.centred, "centred setting is not the last centre switch");
  Check(settings.unicode == expected.unicode, "/Unicode given but not set, or set unasked");
  Check(settings.readable == expected.readable, "/Readable given but not set, or set unasked");
  Check(settings.links == expected.links, "/Links given but not set, or set unasked");
  // Only a parameter that begins like a decimal number can give a width; which one did is
  // the business of the number reader.
  Check(expected.width_given || settings.max_chars_per_line == 0.0f,
        "width set with no number given");
  Check(console.Sounds().empty(), "sound although the run goes on");
}

}  // namespace
}  // namespace velmorin::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmorin::fuzzing;
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  const std::string tail = velmorin::frontend::NormaliseCommandTail(raw);
  CheckNormalisedTail(raw, tail);
  const std::vector<std::string> parameters = CheckedParameters(tail);
  CheckExtension(tail);
  for (const std::string& parameter : parameters) CheckExtension(parameter);
  CheckParameterLoop(tail, parameters);
  return 0;
}
