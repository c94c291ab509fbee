#include "frontend/run_sequence.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>

#include "engine/page_encoding_probe.h"
#include "frontend/conversion_threads.h"
#include "frontend/dos_command_line.h"
#include "frontend/failure_region.h"
#include "frontend/progress_display.h"
#include "frontend/questions.h"
#include "frontend/reports.h"
#include "frontend/run_settings.h"
#include "frontend/summary.h"
#include "frontend/temporary_spill_stores.h"
#include "pipeline/conversion.h"
#include "platform/dos_files.h"
#include "platform/file_error.h"
#include "platform/keyboard_break.h"

namespace velmorin::frontend {
namespace {

constexpr std::string_view kFinishingTune = "O2C8D16E16F16O3C8O1C16P4";

void CheckBreak() {
  if (platform::StopRequested()) throw BreakRequest{};
}

// The HTML file as the engine reads it; a keyboard break is noticed between buffers.
class HtmlSource : public engine::ByteSource {
 public:
  explicit HtmlSource(platform::InputFile& file) : file_(file) {}
  std::size_t Read(std::span<char> buffer) override {
    CheckBreak();
    return file_.Read(buffer);
  }

 private:
  platform::InputFile& file_;
};

// The HTML file as the slices of a conversion on several threads read it.
class HtmlSlices : public pipeline::SliceSource {
 public:
  explicit HtmlSlices(platform::InputFile& file) : file_(file) {}
  std::size_t ReadAt(std::uint64_t offset, std::span<char> buffer) override {
    return file_.ReadAt(offset, buffer);
  }

 private:
  platform::InputFile& file_;
};

class TextFileSink : public engine::LineSink {
 public:
  explicit TextFileSink(platform::OutputFile& file) : file_(file) {}
  // Also between the pieces of one line: the padding of a line centred in a huge width is
  // written a piece at a time, and a keyboard break must be able to end it.
  void Write(std::string_view bytes) override {
    CheckBreak();
    file_.Write(bytes);
  }
  void EndLine() override { file_.Write("\r\n"); }
  void WriteLines(std::string_view lines) override {
    CheckBreak();
    file_.Write(lines);
  }

 private:
  platform::OutputFile& file_;
};

// Both files of the run; whatever is open is closed when the run ends, however it ends.
struct RunFiles {
  std::optional<platform::InputFile> html;
  std::optional<platform::OutputFile> text;

  void CloseAll() {
    html.reset();
    text.reset();
  }
};

// Opened, closed and opened again: the first opening tests that the file exists and can be
// read, the length is taken by name, and the last opening stays for the conversion.
void OpenHtmlFile(RunSettings& settings, RunFiles& files) {
  FailureRegionScope region(FailureRegion::kHtmlFile);
  CheckBreak();
  platform::CheckReadable(settings.html_file_name);
  settings.html_file_size = platform::FileLength(settings.html_file_name);
  files.html.emplace(settings.html_file_name);
}

// Asks for the text file name when there is none, proposing the one derived from the HTML
// file name.
void SettleTextFileName(console::Console& console, RunSettings& settings) {
  FailureRegionScope region(FailureRegion::kHtmlFile);
  CheckBreak();
  if (!settings.text_file_name.empty()) return;
  std::string proposal = DefaultTextFileName(settings.html_file_name);
  if (FileExtension(proposal).empty()) proposal += ".TXT";
  AskTextFileName(console, settings, proposal);
}

// Looks at the text file and opens it for writing without emptying it: an existing file with
// content is only emptied after a yes, and only when the conversion begins, so that a stop at a
// later question keeps it. Returns false when the user declined, so another name is asked for.
bool OpenTextFile(console::Console& console, RunSettings& settings, RunFiles& files) {
  FailureRegionScope region(FailureRegion::kTextFile);
  CheckBreak();
  platform::TextFileProbe probe(settings.text_file_name);
  // Emptying the HTML file itself would destroy the input before it is read.
  if (probe.Identity() == files.html->Identity()) {
    throw platform::FileError("the text file is the HTML file");
  }
  if (probe.Length() > 0 && !AskOverwrite(console)) {
    probe.Close();
    settings.text_file_name.clear();
    return false;
  }
  files.text.emplace(probe);
  return true;
}

void AskRemainingSettings(console::Console& console, RunSettings& settings) {
  FailureRegionScope region(FailureRegion::kSettings);
  CheckBreak();
  // A width beyond single precision (1E39 reads as infinity) is no width: it is asked for.
  if (!std::isfinite(settings.max_chars_per_line)) settings.max_chars_per_line = 0.0f;
  AskLineWidth(console, settings);
  CheckBreak();
  AskCentring(console, settings);
  CheckBreak();
  ShowRunSummary(console, settings);
}

// The page's encoding, from a reading of its own before the conversion.
text::ByteOrderMark ProbeEncoding(const RunSettings& settings) {
  platform::InputFile file(settings.html_file_name);
  HtmlSource source(file);
  return engine::ProbePageEncoding(source);
}

void Convert(console::Console& console, const RunSettings& settings, RunFiles& files) {
  {
    FailureRegionScope region(FailureRegion::kTextFile);
    files.text->Empty();
  }
  TemporarySpillStores spill;
  pipeline::ConversionRequest request{
      {settings.max_chars_per_line, settings.centred == CentredSetting::kEnabled},
      std::nullopt,
      std::nullopt,
      settings.links,
      &spill};
  if (settings.unicode || settings.readable) {
    const text::ByteOrderMark encoding = ProbeEncoding(settings);
    if (settings.unicode) request.unicode = encoding;
    if (settings.readable) request.readable = encoding;
  }
  HtmlSource source(*files.html);
  HtmlSlices slices(*files.html);
  TextFileSink sink(*files.text);
  ProgressDisplay progress(console, settings.html_file_size);
  ConversionThreads threads;
  pipeline::Convert(request, {source, &slices, settings.html_file_size},
                    {sink, files.text->WritesInBackground()}, progress, threads, CheckBreak);
}

void Finish(console::Console& console, RunFiles& files) {
  CheckBreak();
  files.html->Close();
  files.text->Close();
  CheckBreak();
  console.SetCursor(console.CurrentRow(), 1);
  console.Print("Finished!       ", true);
  console.Tune(kFinishingTune);
  // A break during the tune cut it short: the run ends as a break ends it anywhere else.
  CheckBreak();
}

void Run(std::string_view command_tail, console::Console& console, RunFiles& files) {
  RunSettings settings;
  CheckBreak();
  PrintBanner(console);
  CheckBreak();
  ReadParameters(NormaliseCommandTail(command_tail), settings, console);
  CheckBreak();
  AskHtmlFileName(console, settings);
  ApplyHtmExtension(settings.html_file_name);
  OpenHtmlFile(settings, files);
  do {
    SettleTextFileName(console, settings);
  } while (!OpenTextFile(console, settings, files));
  AskRemainingSettings(console, settings);
  Convert(console, settings, files);
  Finish(console, files);
}

// SIGTERM and SIGHUP end without a word, as a termination asked for from outside; the screen
// is left on a fresh row for the shell all the same.
ExitStatus EndByStop(console::Console& console, RunFiles& files) {
  files.CloseAll();
  console.SetCursor(console.CurrentRow(), 1);
  ClearLine(console);
  if (platform::TerminationRequested()) {
    // 128 + the signal: kTerminated or kHangUp, the only two caught.
    return static_cast<ExitStatus>(128 + platform::TerminationSignal());
  }
  console.Print("*Break*", true);
  return ExitStatus::kBreak;
}

}  // namespace

ExitStatus RunProgram(std::string_view command_tail, console::Console& console) {
  FailureRegionScope::Forget();
  RunFiles files;
  try {
    try {
      Run(command_tail, console, files);
      return ExitStatus::kSuccess;
    } catch (const BreakRequest&) {
      return EndByStop(console, files);
    } catch (const std::exception&) {
      // An operation that a stop interrupted fails too; the stop is what happened.
      if (platform::StopRequested()) return EndByStop(console, files);
      const FailureRegion region = FailureRegionScope::OfFailure();
      files.CloseAll();
      ReportFailure(console, region);
    }
  } catch (const ProgramEnd& end) {
    // A stop that came while the message went out (to a screen that took nothing, say) is
    // what ended the run.
    if (platform::StopRequested()) return EndByStop(console, files);
    return end.status;
  }
}

}  // namespace velmorin::frontend
