/*
 * Takes the filter command line from its arguments to an exit status. RunFilter parses the
 * options, and Run answers help and version or gathers the pages. A single page then goes through
 * RunOne, while several pages, a name list or a directory go through PagePool. The pool's workers
 * share an atomic index into the page list, the set of text names already taken, and the
 * identities of the pages, which are gathered before any worker starts. Usage mistakes and
 * failures before the first page are thrown, and RunFilter turns them into a message and a status.
 */
#include "frontend/filter_run.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <mutex>
#include <string_view>
#include <unordered_set>
#include <variant>

#include "frontend/filter_messages.h"
#include "frontend/filter_options.h"
#include "frontend/filter_page.h"
#include "frontend/reports.h"
#include "frontend/worker_pool.h"
#include "platform/dos_files.h"
#include "platform/file_error.h"
#include "platform/keyboard_break.h"
#include "platform/plain_files.h"
#include "platform/standard_error.h"
#include "platform/usable_cores.h"
#include "platform/worker_thread.h"

namespace velmorin::frontend {
namespace {

constexpr std::string_view kStandardInput = "-";

struct Usage {
  std::string message;
};

// A failure that ends the run before any page: reported as "velmorin: NAME: reason".
struct RunFailure {
  std::string name;
  std::string reason;
};

ExitStatus StopStatus() {
  if (platform::TerminationRequested()) {
    // The shell's convention for a process ended by a signal: signal 15 gives 143.
    return static_cast<ExitStatus>(128 + platform::TerminationSignal());
  }
  return ExitStatus::kBreak;
}

void WriteToStandardOutput(std::string_view text) {
  platform::OutputFile out(platform::DuplicateStandardOutput(), "standard output");
  out.Write(text);
  out.Close();
}

std::string VersionText() {
  // For a __cplusplus of 202002, 202002 / 100 % 100 is 20, which prints as C++20.
  return "velmorin " + std::string(ProgramVersion()) + "\nBuilt with " VELMORIN_BUILT_WITH ", C++" +
         std::to_string(__cplusplus / 100 % 100) + ".\n";
}

// The names of --files-from, one a line; a line end may be CR LF, empty lines are skipped.
void ReadNameList(const std::string& list, std::vector<std::string>& names) {
  std::string bytes;
  try {
    platform::PlainInput input(list == kStandardInput ? std::string_view{} : list);
    std::vector<char> buffer(std::size_t{1} << 16);
    while (const std::size_t size = input.Read(buffer)) {
      if (platform::StopRequested()) throw BreakRequest{};
      bytes.append(buffer.data(), size);
    }
  } catch (const platform::FileError& error) {
    throw RunFailure{list, error.what()};
  }
  // Names are split only after the whole list has been read. A last line without a newline ends at
  // bytes.size(), and start then moves past it and ends the loop: "a.htm\r\n\nb.htm" gives a.htm
  // and b.htm.
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string name = bytes.substr(start, end - start);
    if (!name.empty() && name.back() == '\r') name.pop_back();
    if (!name.empty()) names.push_back(std::move(name));
    start = end + 1;
  }
}

PageIdentities IdentitiesOf(const std::vector<std::string>& pages) {
  PageIdentities identities;
  for (const std::string& page : pages) {
    const auto identity =
        platform::PlainIdentityOf(page == kStandardInput ? std::string_view{} : page);
    if (identity) identities.insert(Key(*identity));
  }
  return identities;
}

// Several pages: on as many threads as cores may be used, each page converted as if alone.
class PagePool {
 public:
  // Keeps references to all three arguments, which must outlive the pool. run_ refers to
  // identities_, so the workers see the set that the body fills in.
  PagePool(const FilterOptions& options, const std::vector<std::string>& pages,
           FilterMessages& messages)
      : options_(options),
        pages_(pages),
        messages_(messages),
        run_{options, messages, identities_, false} {
    identities_ = IdentitiesOf(pages);
  }

  ExitStatus Run() {
    if (options_.directory) {
      try {
        platform::MakeDirectoryIfMissing(*options_.directory);
      } catch (const platform::FileError& error) {
        throw RunFailure{*options_.directory, error.what()};
      }
    }
    const unsigned wanted =
        static_cast<unsigned>(std::min<std::size_t>(platform::UsableCores(), pages_.size()));
    RunOnThreads(
        wanted, [this] { Work(); },
        [](std::function<void()> run) {
          return platform::StartWorkerThread(std::move(run), platform::kConversionStack);
        });
    messages_.ClearProgress();
    // A stop request outranks failed pages in the status, because pages not reached were neither
    // converted nor reported.
    if (platform::StopRequested()) return StopStatus();
    return failed_ ? ExitStatus::kFailure : ExitStatus::kSuccess;
  }

 private:
  void Work() {
    for (;;) {
      // fetch_add gives each index to one worker only, whatever the timing. An index past the end
      // means that no page is left, and a stop request is noticed here between pages.
      const std::size_t index = next_.fetch_add(1);
      if (index >= pages_.size() || platform::StopRequested()) return;
      try {
        if (!ConvertOne(pages_[index])) failed_ = true;
      } catch (const BreakRequest&) {
        return;  // the others see the request too, and end after their page
      } catch (const std::exception& error) {
        messages_.Failure(pages_[index], error.what());
        failed_ = true;
      }
      // Failed pages count as done too. fetch_add returns the value before the addition, hence the
      // + 1.
      const std::size_t done = done_.fetch_add(1) + 1;
      messages_.Progress(std::to_string(done) + " of " + std::to_string(pages_.size()) + " pages");
    }
  }

  bool ConvertOne(const std::string& page) {
    FilterPage job{page, TextFileNameFor(page, options_.directory, &platform::IsPathSeparator)};
    // The name is claimed before the conversion, so two workers do not write to the same text
    // name. It stays claimed even if the conversion fails.
    if (!Claim(*job.text)) {
      messages_.Failure(page,
                        "its text file " + *job.text + " is that of another page too; refused");
      return false;
    }
    return ConvertFilterPage(job, run_);
  }

  // Two pages whose text would go to one file (a.htm and a.html, or the same name in two
  // directories with -d): the first one met keeps it.
  bool Claim(const std::string& text) {
    // Lookup and insertion are one step under the lock. Which page is met first depends on the
    // workers' timing, and a page listed twice is refused the second time.
    const std::lock_guard lock(claimed_mutex_);
    return claimed_.insert(text).second;
  }

  const FilterOptions& options_;
  const std::vector<std::string>& pages_;
  FilterMessages& messages_;
  PageIdentities identities_;
  FilterPageRun run_;
  std::atomic<std::size_t> next_{0};
  std::atomic<std::size_t> done_{0};
  std::atomic<bool> failed_{false};
  std::mutex claimed_mutex_;
  std::unordered_set<std::string> claimed_;
};

ExitStatus RunOne(const FilterOptions& options, const std::string& page, FilterMessages& messages) {
  std::optional<std::string> text = options.output;
  if (options.directory) {
    text = TextFileNameFor(page, options.directory, &platform::IsPathSeparator);
  }
  // An output named "-" means standard output, which ConvertFilterPage expects as an absent text
  // name.
  if (text == kStandardInput) text.reset();
  const PageIdentities pages = IdentitiesOf({page});
  const bool converted = ConvertFilterPage({page, text}, {options, messages, pages, true});
  return converted ? ExitStatus::kSuccess : ExitStatus::kFailure;
}

// The pages of the run, or what is wrong with the command line.
std::vector<std::string> PagesOf(const FilterOptions& options) {
  std::vector<std::string> pages = options.files;
  if (options.files_from) {
    // Checked before the list is read, since reading it would use up the standard input that the
    // page needs.
    if (*options.files_from == kStandardInput &&
        std::find(pages.begin(), pages.end(), kStandardInput) != pages.end()) {
      throw Usage{"standard input cannot hold both the names and a page"};
    }
    ReadNameList(*options.files_from, pages);
  }
  const bool several = pages.size() > 1 || options.files_from || options.directory;
  // No names at all means standard input. With -d and no FILE this adds "-", which the check below
  // then refuses; an empty name list adds nothing.
  if (pages.empty() && !options.files_from) pages.emplace_back(kStandardInput);
  if (several && options.output) {
    throw Usage{"--output takes a single FILE, without -d or --files-from"};
  }
  if (several && std::find(pages.begin(), pages.end(), kStandardInput) != pages.end()) {
    throw Usage{"standard input (-) cannot go with other pages, -d or --files-from"};
  }
  return pages;
}

ExitStatus Run(const FilterOptions& options) {
  if (options.help) {
    WriteToStandardOutput(FilterHelpText());
    return ExitStatus::kSuccess;
  }
  if (options.version) {
    WriteToStandardOutput(VersionText());
    return ExitStatus::kSuccess;
  }
  const std::vector<std::string> pages = PagesOf(options);
  FilterMessages messages(!options.quiet && platform::StandardErrorIsTerminal(),
                          &platform::WriteStandardError, &std::chrono::steady_clock::now);
  // A name list or a directory selects the pool even for one page, so its text goes to a file.
  // Otherwise PagesOf has left exactly one page, and front() has an element.
  const bool several = pages.size() > 1 || options.files_from || options.directory;
  if (!several) return RunOne(options, pages.front(), messages);
  return PagePool(options, pages, messages).Run();
}

}  // namespace

ExitStatus RunFilter(const std::vector<std::string>& arguments) {
  // Usage and RunFailure have no base class, so the std::exception handler would not catch them
  // and each needs its own.
  try {
    const auto parsed = ParseFilterOptions(arguments);
    if (const auto* error = std::get_if<UsageError>(&parsed)) throw Usage{error->message};
    return Run(std::get<FilterOptions>(parsed));
  } catch (const Usage& usage) {
    platform::WriteStandardError("velmorin: " + usage.message + "\n");
    return ExitStatus::kInvalidSwitch;
  } catch (const RunFailure& failure) {
    // When a stop is pending, the run ends with the stop's status and no message; the handlers
    // below do the same.
    if (platform::StopRequested()) return StopStatus();
    platform::WriteStandardError("velmorin: " + failure.name + ": " + failure.reason + "\n");
    return ExitStatus::kFailure;
  } catch (const BreakRequest&) {
    return StopStatus();
  } catch (const platform::BrokenPipe&) {
    return platform::StopRequested() ? StopStatus() : ExitStatus::kBrokenPipe;
  } catch (const std::exception& error) {
    if (platform::StopRequested()) return StopStatus();
    platform::WriteStandardError("velmorin: " + std::string(error.what()) + "\n");
    return ExitStatus::kFailure;
  }
}

}  // namespace velmorin::frontend
