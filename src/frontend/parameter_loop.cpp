/*
 * Sorts the parameters by their first character: a leading "/" makes a switch, a lone "?" asks for
 * help, and anything else is a value for the first open slot. Matching uses a lower-cased copy,
 * while file names are stored as typed. Settings change as the loop goes, so order matters, and a
 * help request or unknown switch leaves the loop by exception.
 */
#include "frontend/parameter_loop.h"

#include <string>

#include "frontend/ascii_case.h"
#include "frontend/leading_decimal.h"
#include "frontend/parameter_list.h"
#include "frontend/program_end.h"
#include "frontend/reports.h"
#include "platform/keyboard_break.h"

namespace velmorin::frontend {
namespace {

void ApplySwitch(const std::string& lower_switch, RunSettings& settings,
                 console::Console& console) {
  // The whole switch must match: "/cx" is reported as invalid, not read as "/c".
  if (lower_switch == "/nc" || lower_switch == "/nocenter") {
    settings.centred = CentredSetting::kDisabled;
  } else if (lower_switch == "/center" || lower_switch == "/c") {
    settings.centred = CentredSetting::kEnabled;
  } else if (lower_switch == "/unicode" || lower_switch == "/u") {
    settings.unicode = true;
  } else if (lower_switch == "/?" || lower_switch == "/h") {
    ShowHelpScreen(console);
  } else {
    ReportInvalidSwitch(console, lower_switch);
  }
}

// An empty parameter lands in the first open slot and leaves it open, so the next value still
// goes there.
void FillFirstOpenSlot(const std::string& parameter, const std::string& lower,
                       RunSettings& settings) {
  if (settings.html_file_name.empty()) {
    settings.html_file_name = parameter;
  } else if (settings.text_file_name.empty()) {
    // With "a.htm b.txt 0 60" the 0 leaves the width at 0.0f, which still counts as open, so 60
    // replaces it.
    settings.text_file_name = parameter;
  } else if (settings.max_chars_per_line == 0.0f) {
    settings.max_chars_per_line = LeadingDecimal(lower);
  }
}

}  // namespace

void ReadParameters(std::string_view normalised_tail, RunSettings& settings,
                    console::Console& console) {
  for (const std::string& parameter : ParameterList(normalised_tail)) {
    // A tail of a million parameters takes a while even so.
    if (platform::StopRequested()) throw BreakRequest{};
    const std::string lower = AsciiLower(parameter);
    if (!lower.empty() && lower[0] == '/') {
      ApplySwitch(lower, settings, console);
    } else if (lower == "?") {
      ShowHelpScreen(console);
    } else {
      FillFirstOpenSlot(parameter, lower, settings);
    }
  }
}

}  // namespace velmorin::frontend
