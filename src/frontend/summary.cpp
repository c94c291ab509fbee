/*
 * Prints the run's settings for the user to see, passing each file name through upper-casing and
 * then conversion for the screen, and leaves the settings themselves untouched.
 */
#include "frontend/summary.h"

#include <string>

#include "frontend/ascii_case.h"
#include "frontend/failure_region.h"
#include "frontend/number_format.h"
#include "text/cp437.h"

namespace velmorin::frontend {

void ShowRunSummary(console::Console& console, const RunSettings& settings) {
  FailureRegionScope region(FailureRegion::kSettings);
  console.Print("HTML File: " + text::LocaleToShowableCp437(AsciiUpper(settings.html_file_name)) +
                    " (" + FormatFileSize(settings.html_file_size) + " bytes)",
                true);
  console.Print("Text File: " + text::LocaleToShowableCp437(AsciiUpper(settings.text_file_name)),
                true);
  console.Print(
      "Maximal number of characters for each line: " + FormatLineWidth(settings.max_chars_per_line),
      true);
  // Anything but kEnabled counts as disabled here, so a choice still at kUndecided is shown as
  // disabled too.
  const bool enabled = settings.centred == CentredSetting::kEnabled;
  console.Print(enabled ? "Centred text enabled." : "Centred text disabled.", true);
}

}  // namespace velmorin::frontend
