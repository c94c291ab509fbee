/*
 * Converts one page of the run to text, written to a named file or to standard output. Convert
 * opens the page, refuses a target that is itself a page of the run, opens the text, and then
 * gives the pipeline small adapters over the two open files. The adapters turn a file error into a
 * NamedFailure that carries the name of the file it came from. ConvertFilterPage catches what
 * Convert throws and either reports it and returns false or passes it to the caller.
 */
#include "frontend/filter_page.h"

#include <exception>
#include <functional>

#include "engine/page_encoding_probe.h"
#include "frontend/conversion_threads.h"
#include "frontend/program_end.h"
#include "frontend/read_ahead_source.h"
#include "frontend/temporary_spill_stores.h"
#include "pipeline/conversion.h"
#include "platform/file_error.h"
#include "platform/keyboard_break.h"
#include "platform/plain_files.h"

namespace velmorin::frontend {
namespace {

constexpr std::string_view kStandardInput = "-";
constexpr std::string_view kStandardOutput = "standard output";

void CheckBreak() {
  if (platform::StopRequested()) throw BreakRequest{};
}

// A failure of one file, with the name the user gave it.
struct NamedFailure {
  std::string name;
  std::string reason;
};

// The reason of a file error whose message quotes the name ("cannot write 'a.txt': ...").
std::string ReasonOf(const std::exception& error, std::string_view name) {
  std::string message = error.what();
  // The space before the quote goes too: for a.txt, "cannot write 'a.txt': disk full" becomes
  // "cannot write: disk full". A message without the quoted name stays whole.
  const std::string quoted = " '" + std::string(name) + "'";
  if (const std::size_t at = message.find(quoted); at != std::string::npos) {
    message.erase(at, quoted.size());
  }
  return message;
}

// Runs `operation` on the file named `name`: its failure becomes that file's.
template <typename Operation>
auto OnFile(std::string_view name, Operation operation) {
  // BrokenPipe is caught first so that it reaches ConvertFilterPage with its type, even if it is a
  // kind of FileError. A NamedFailure from an inner call passes through, so nested calls keep the
  // innermost name.
  try {
    return operation();
  } catch (const platform::BrokenPipe&) {
    throw;
  } catch (const platform::FileError& error) {
    throw NamedFailure{std::string(name), ReasonOf(error, name)};
  }
}

class PageSource : public engine::ByteSource {
 public:
  PageSource(platform::PlainInput& input, std::string_view name) : input_(input), name_(name) {}
  std::size_t Read(std::span<char> buffer) override {
    CheckBreak();
    return OnFile(name_, [&] { return input_.Read(buffer); });
  }

 private:
  // The adapter holds only a reference and a view, so the open file and the name must outlive it.
  platform::PlainInput& input_;
  std::string_view name_;
};

class PageSlices : public pipeline::SliceSource {
 public:
  PageSlices(platform::PlainInput& input, std::string_view name) : input_(input), name_(name) {}
  std::size_t ReadAt(std::uint64_t offset, std::span<char> buffer) override {
    return OnFile(name_, [&] { return input_.ReadAt(offset, buffer); });
  }

 private:
  platform::PlainInput& input_;
  std::string_view name_;
};

class TextSink : public engine::LineSink {
 public:
  TextSink(platform::OutputFile& file, std::string_view name) : file_(file), name_(name) {}
  void Write(std::string_view bytes) override {
    CheckBreak();
    OnFile(name_, [&] { file_.Write(bytes); });
  }
  void EndLine() override {
    OnFile(name_, [&] { file_.Write("\r\n"); });
  }
  void WriteLines(std::string_view lines) override { Write(lines); }

 private:
  platform::OutputFile& file_;
  std::string_view name_;
};

class NoProgress : public engine::ProgressListener {
 public:
  std::uint64_t OnProgress(std::uint64_t /*remaining*/) override { return 0; }
};

std::string_view SystemName(std::string_view page) {
  return page == kStandardInput ? std::string_view{} : page;
}

// Refuses a text file that would be written over a page of the run, by whatever name.
void RefuseOverwritingAPage(const FilterPage& job, const FilterPageRun& run) {
  // Identities are compared rather than names, so another path to the same file is caught too. A
  // target without an identity has nothing to match.
  const std::optional<platform::FileIdentity> target =
      job.text ? platform::PlainIdentityOf(*job.text) : platform::StandardOutputIdentity();
  if (!target || !run.pages.contains(Key(*target))) return;
  if (job.text) throw NamedFailure{*job.text, "is one of the pages; refused"};
  throw NamedFailure{job.page, "is also standard output; refused"};
}

int OpenText(const FilterPage& job, const FilterPageRun& run) {
  if (!job.text) return OnFile(kStandardOutput, [] { return platform::DuplicateStandardOutput(); });
  const auto existing =
      run.options.force ? platform::ExistingText::kReplace : platform::ExistingText::kRefuse;
  return OnFile(*job.text, [&] { return platform::OpenPlainOutput(*job.text, existing); });
}

// A file is probed whole from a reading of its own, as the DOS run does; what can be read
// only once is probed from the bytes read ahead.
pipeline::ConversionRequest ReadingFor(const FilterPage& job, const FilterPageRun& run,
                                       const platform::PlainInput& input, ReadAheadSource& ahead,
                                       engine::SpillStores& spill) {
  pipeline::ConversionRequest reading{{run.options.width, run.options.centre},
                                      std::nullopt,
                                      std::nullopt,
                                      run.options.links,
                                      &spill};
  if (!run.options.unicode && !run.options.readable) return reading;
  text::ByteOrderMark encoding;
  // A named page of known size is opened a second time, which leaves `input` unread for the
  // conversion. Otherwise `ahead` does the probe, and the conversion must then read through that
  // same `ahead` to get the bytes already taken.
  if (job.page != kStandardInput && input.Size()) {
    platform::PlainInput again(job.page);
    PageSource source(again, job.page);
    encoding = engine::ProbePageEncoding(source);
  } else {
    encoding = ahead.ProbeEncoding();
  }
  if (run.options.unicode) reading.unicode = encoding;
  if (run.options.readable) reading.readable = encoding;
  return reading;
}

void Convert(const FilterPage& job, const FilterPageRun& run) {
  std::optional<platform::PlainInput> input;
  OnFile(job.page, [&] { input.emplace(SystemName(job.page)); });
  // This comes before OpenText because with force the target is opened for replacing, which must
  // not happen to a page of the run.
  RefuseOverwritingAPage(job, run);
  const std::string_view text_name = job.text ? std::string_view(*job.text) : kStandardOutput;
  platform::OutputFile text(OpenText(job, run), text_name);

  PageSource source(*input, job.page);
  ReadAheadSource ahead(source);
  TemporarySpillStores spill;
  const pipeline::ConversionRequest reading =
      OnFile(job.page, [&] { return ReadingFor(job, run, *input, ahead, spill); });
  // Only a named page with a known size is offered to the pipeline in slices. For other input the
  // size is kUnknownSize to the pipeline and 0 to the progress display.
  const bool file = job.page != kStandardInput && input->Size().has_value();
  PageSlices slices(*input, job.page);
  const std::uint64_t size = file ? *input->Size() : kUnknownSize;
  // Among several pages the run shows how many are done, not how far each is.
  PageProgress progress(run.messages, job.page, file ? size : 0);
  NoProgress none;
  engine::ProgressListener& listener =
      run.alone ? static_cast<engine::ProgressListener&>(progress) : none;
  TextSink sink(text, text_name);
  ConversionThreads threads;
  pipeline::Convert(reading, {ahead, file && run.alone ? &slices : nullptr, size},
                    {sink, run.alone && text.WritesInBackground()}, listener, threads, CheckBreak);
  // Closed explicitly so that a failure to close is reported under the text's name and the page
  // does not count as converted.
  OnFile(text_name, [&] { text.Close(); });
}

}  // namespace

PageIdentities::value_type Key(const platform::FileIdentity& identity) {
  return {identity.device, identity.inode};
}

bool ConvertFilterPage(const FilterPage& job, const FilterPageRun& run) {
  try {
    Convert(job, run);
    return true;
  } catch (const NamedFailure& failure) {
    // Checked first here and in the handlers below, so that a failure met while a stop is pending
    // ends as a break and is not reported as the file's own.
    if (platform::StopRequested()) throw BreakRequest{};
    run.messages.Failure(failure.name, failure.reason);
  } catch (const BreakRequest&) {
    throw;
  } catch (const platform::BrokenPipe&) {
    if (platform::StopRequested()) throw BreakRequest{};
    // Without a text name the pipe is standard output, whose loss ends the whole run, so the
    // caller must see it.
    if (!job.text) throw;
    run.messages.Failure(*job.text, "the reader of the pipe has gone");
  } catch (const std::exception& error) {
    if (platform::StopRequested()) throw BreakRequest{};
    run.messages.Failure(job.page, error.what());
  }
  return false;
}

}  // namespace velmorin::frontend
