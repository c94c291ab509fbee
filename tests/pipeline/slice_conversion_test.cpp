#include "pipeline/slice_conversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/conversion_loop.h"
#include "engine/engine_harness.h"
#include "engine/line_pass.h"
#include "engine/page_encoding_probe.h"
#include "engine/random_page.h"
#include "engine/reference_converter.h"
#include "engine/unicode_random_page.h"
#include "frontend/conversion_threads.h"
#include "string_slices.h"
#include "text/encoding_labels.h"
#include "thread_start_limit.h"

namespace velmorin::pipeline {
namespace {

// The threads the program gives: the tests without threads limit them where they start.
Executor& Threads() {
  static frontend::ConversionThreads threads;
  return threads;
}

using testing::StringSlices;

class SilentProgress : public engine::ProgressListener {
 public:
  std::uint64_t OnProgress(std::uint64_t /*remaining*/) override { return 0; }
};

void NoBreak() {}

std::string ConvertSliced(const std::string& page, float width, bool centring,
                          const SlicePlan& plan, std::uint64_t announced = ~std::uint64_t{0}) {
  if (announced == ~std::uint64_t{0}) announced = page.size();
  StringSlices source(page);
  testing::RecordingSink sink;
  SilentProgress progress;
  std::uint64_t remaining = announced;
  ConvertInSlices({width, centring}, source, announced, sink, progress, remaining, NoBreak, plan,
                  Threads());
  if (announced <= page.size()) {
    EXPECT_EQ(remaining, 0u);
  }
  return sink.Raw();
}

std::string ConvertSliced(const std::string& page, float width, bool centring,
                          std::size_t slice_size, unsigned threads,
                          std::uint64_t announced = ~std::uint64_t{0}) {
  SlicePlan plan;
  plan.slice_size = slice_size;
  plan.threads = threads;
  return ConvertSliced(page, width, centring, plan, announced);
}

std::string Reference(const std::string& page, float width, bool centring) {
  testing::ReferenceConverter reference(width, centring);
  reference.Feed(page);
  return reference.Finish();
}

// Every slicing of a small page (slices of 1 to 24 bytes, three look-behinds, some slices
// probed), centred and not, gives the text of its single conversion.
template <typename Single, typename Sliced>
void ExpectEverySmallSlicingGivesTheSingleConversion(const std::string& page, Single single,
                                                     Sliced sliced) {
  for (const bool centring : {false, true}) {
    const std::string expected = single(page, 30, centring);
    for (std::size_t slice = 1; slice <= 24; ++slice) {
      for (const std::size_t look_behind :
           {std::size_t{0}, std::size_t{3}, SlicePlan::kLookBehind}) {
        SlicePlan plan;
        plan.slice_size = slice;
        plan.threads = 3;
        plan.look_behind = look_behind;
        plan.probe_slices = slice % 3;
        ASSERT_EQ(sliced(page, 30, centring, plan), expected)
            << "slice " << slice << " look behind " << look_behind
            << (centring ? ", centring" : "");
      }
    }
  }
}

// A page whose output has begun (a title) and that has paragraphs, for slices to start in.
std::string RandomDocument(std::mt19937& random, int pages) {
  std::string page = "<html><title>T</title>";
  for (int i = 0; i < pages; ++i) page += testing::RandomPage(random);
  return page;
}

// Slices of every size, their start states guessed from no bytes before them to many; pages
// without a title go on in slices or as the single conversion after the first slices.
TEST(SliceConversionTest, SlicesGiveTheTextOfTheSingleConversion) {
  std::mt19937 random(20261226);
  const std::size_t slice_sizes[] = {1, 2, 3, 7, 16, 64, 65, 100, 1000};
  const float widths[] = {30, 45.5f, 70};
  const std::size_t look_behinds[] = {0, 1, 5, 40, SlicePlan::kLookBehind};
  for (int round = 0; round < 250; ++round) {
    const std::string page = round % 5 == 0
                                 ? testing::RandomPage(random) + testing::RandomPage(random)
                                 : RandomDocument(random, 4);
    const auto r = static_cast<std::size_t>(round);
    const float width = widths[r % std::size(widths)];
    const bool centring = round % 3 != 0;
    SlicePlan plan;
    plan.slice_size = slice_sizes[r % std::size(slice_sizes)];
    plan.threads = 1 + static_cast<unsigned>(round) % 4;
    plan.look_behind = look_behinds[r / 3 % std::size(look_behinds)];
    plan.probe_slices = r / 2 % 3;
    plan.not_begun =
        round / 7 % 2 == 0 ? SlicePlan::NotBegun::kSlices : SlicePlan::NotBegun::kSingle;
    const std::string expected = Reference(page, width, centring);
    if (ConvertSliced(page, width, centring, plan) != expected) {
      ADD_FAILURE() << "slice " << plan.slice_size << " threads " << plan.threads << " look behind "
                    << plan.look_behind << " probe " << plan.probe_slices << " width " << width
                    << " centring " << centring << "\npage: " << page;
      return;
    }
  }
}

// Slices that begin at each kind of place, every slice size from 1 byte: the text is the same.
TEST(SliceConversionTest, SlicesBeginAtEveryKindOfPlace) {
  const std::string words = "words and more words that run on for a while, longer than a line ";
  const struct {
    const char* name;
    std::string page;
  } rows[] = {
      {"inside a tag", "<html><title>T</title>one <a href=x>two</a><P\nalign=x>three<BR>four"},
      {"inside an entity", "<html><title>T</title>K&ouml;ln &Auml;x<p>&aux&ouml; &amp;T;z<br>"},
      {"inside a paragraph", "<html><title>T</title><p>" + words + words + words + "<p>end"},
      {"a centred region", "<html><title>T</title><p>a<center>centred " + words + "<br>more<p>" +
                               words + "</center><p>after<p>x"},
      {"before and after the title", "<html><head><title>My Page</title></head><body><h1>H</h1>x"},
      {"text off and on again", "<html><title>T</title>a<p>b</html>off<p>off<body>on<p>c"},
      {"no title: one paragraph", "<html><body><p>" + words + "<br>" + words + "<p>end"},
      {"breaks after text", "<html><title>T</title>a<br>b<br><br>c \n<br> <br>d<br>"},
      {"blank lines between breaks", "<html><title></title><p><p><br>\n<br>x<p> <p>y"},
      // Where the bytes just before a slice tell its state wrongly.
      {"a tag longer than the bytes looked at",
       "<html><title>T</title>a <a href=\"" + std::string(60, 'x') + "\">b</a> c<br>d"},
      {"an entity open across a tag", "<html><title>T</title>a &ou<b>ml; b &am<i>p;<p>c"},
      {"text off for long", "<html><title>T</title>a<p>b</html>" + words + "<p><html>c<p>d"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ExpectEverySmallSlicingGivesTheSingleConversion(
        row.page, Reference,
        [](const std::string& page, float width, bool centring, const SlicePlan& plan) {
          return ConvertSliced(page, width, centring, plan);
        });
  }
}

// A page whose output has not begun after the first slices goes on as the single conversion,
// from the states there, with its lines built here or on a thread of their own.
TEST(SliceConversionTest, GoingOnAsTheSingleConversion) {
  std::mt19937 random(20261232);
  for (int round = 0; round < 150; ++round) {
    // No title end within the first slices, mostly: output begins late or never.
    std::string page = "<html>";
    for (int i = 0; i < 3; ++i) page += testing::RandomPage(random);
    const float width = round % 2 == 0 ? 30.0f : 45.5f;
    const bool centring = round % 3 != 0;
    SlicePlan plan;
    plan.slice_size = 1 + static_cast<std::size_t>(round) % 40;
    plan.threads = 1 + static_cast<unsigned>(round) % 3;
    plan.lines_in_background = round % 2 == 1;
    plan.probe_slices = static_cast<std::size_t>(round) % 5;
    plan.not_begun = SlicePlan::NotBegun::kSingle;
    const std::string got = ConvertSliced(page, width, centring, plan);
    const std::string expected = Reference(page, width, centring);
    if (got != expected) {
      ADD_FAILURE() << "round " << round << " slice " << plan.slice_size << " probe "
                    << plan.probe_slices << " background " << plan.lines_in_background
                    << "\npage: " << page << "\nexpected:\n"
                    << expected << "\ngot:\n"
                    << got;
      return;
    }
  }
}

// A short line centred in a huge width makes far more text than input: such a slice's lines
// are built as it is written, not held.
TEST(SliceConversionTest, TextFarLargerThanItsSlice) {
  std::string page = "<html><title>T</title>";
  for (int i = 0; i < 40; ++i) page += "<center>x</center><p>";
  EXPECT_EQ(ConvertSliced(page, 100000, true, 16, 4), Reference(page, 100000, true));
}

// The size announced is the size the file had when it was opened: bytes beyond it are
// converted too, and a file that became shorter gives the text of what was read.
TEST(SliceConversionTest, InputLongerOrShorterThanAnnounced) {
  std::mt19937 random(20261227);
  const std::string page = RandomDocument(random, 6);
  const std::string expected = Reference(page, 40, true);
  EXPECT_EQ(ConvertSliced(page, 40, true, 50, 3, page.size() / 2), expected);
  EXPECT_EQ(ConvertSliced(page, 40, true, 50, 3, page.size() + 1000), expected);
}

TEST(SliceConversionTest, ProgressIsToldAsByTheSingleConversion) {
  std::mt19937 random(20261228);
  const std::string page = RandomDocument(random, 3);
  for (const std::uint64_t step : {1u, 7u, 1000u}) {
    SCOPED_TRACE(step);
    testing::RecordingProgress single(step);
    {
      testing::RecordingSink sink;
      engine::LinePass lines({70, false}, sink);
      engine::Converter converter(lines, engine::LinePass::kInlineHandoverInput);
      testing::StringSource source(page);
      std::uint64_t remaining = page.size();
      engine::RunConversionLoop(converter, source, single, remaining);
    }
    testing::RecordingProgress sliced(step);
    StringSlices source(page);
    testing::RecordingSink sink;
    std::uint64_t remaining = page.size();
    ConvertInSlices({70, false}, source, page.size(), sink, sliced, remaining, NoBreak, {33, 3},
                    Threads());
    EXPECT_EQ(sliced.seen, single.seen);
    EXPECT_EQ(remaining, 0u);
  }
}

// Takes bytes until `limit`, then fails as a full disk does.
class FillingSink : public engine::LineSink {
 public:
  explicit FillingSink(std::size_t limit) : limit_(limit) {}
  void Write(std::string_view bytes) override {
    if (raw_.size() + bytes.size() > limit_) throw std::runtime_error("disk full");
    raw_.append(bytes);
  }
  void EndLine() override { Write("\r\n"); }
  const std::string& Raw() const { return raw_; }

 private:
  std::string raw_;
  std::size_t limit_;
};

// A failure anywhere ends the conversion with that failure; what was written is a beginning
// of the text.
TEST(SliceConversionTest, FailuresEndTheConversion) {
  std::mt19937 random(20261229);
  std::string page;
  while (page.size() < 20000) page += RandomDocument(random, 2);
  const std::string expected = Reference(page, 30, true);
  ASSERT_GT(expected.size(), 3000u);
  SilentProgress progress;
  for (const std::size_t limit : {std::size_t{0}, std::size_t{1000}, expected.size() / 2}) {
    SCOPED_TRACE(limit);
    StringSlices source(page);
    FillingSink sink(limit);
    std::uint64_t remaining = page.size();
    EXPECT_THROW(ConvertInSlices({30, true}, source, page.size(), sink, progress, remaining,
                                 NoBreak, {64, 4}, Threads()),
                 std::runtime_error);
    EXPECT_EQ(expected.substr(0, sink.Raw().size()), sink.Raw());
  }
  {
    StringSlices source(page, page.size() / 2);
    testing::RecordingSink sink;
    std::uint64_t remaining = page.size();
    EXPECT_THROW(ConvertInSlices({30, true}, source, page.size(), sink, progress, remaining,
                                 NoBreak, {64, 4}, Threads()),
                 std::runtime_error);
    EXPECT_EQ(expected.substr(0, sink.Raw().size()), sink.Raw());
  }
  {
    // A break, asked for by the check between slices.
    struct Break {};
    std::atomic<int> checks{0};
    StringSlices source(page);
    testing::RecordingSink sink;
    std::uint64_t remaining = page.size();
    EXPECT_THROW(ConvertInSlices(
                     {30, true}, source, page.size(), sink, progress, remaining,
                     [&checks] {
                       if (++checks == 5) throw Break{};
                     },
                     {64, 4}, Threads()),
                 Break);
    EXPECT_EQ(expected.substr(0, sink.Raw().size()), sink.Raw());
  }
}

// Fewer threads than wanted, down to none: the same text, the rest done on this thread.
TEST(SliceConversionTest, SlicesWithoutThreads) {
  if (!testing::ThreadStartLimit::Available()) GTEST_SKIP() << "needs failing_thread_start";
  std::mt19937 random(20270102);
  const std::string page = RandomDocument(random, 12);
  const std::string expected = Reference(page, 40, true);
  for (const long allowed : {0, 1, 2}) {
    for (const bool background : {false, true}) {
      SCOPED_TRACE(std::to_string(allowed) + (background ? " lines in background" : ""));
      const testing::ThreadStartLimit limit(allowed);
      SlicePlan plan;
      plan.slice_size = 100;
      plan.threads = 4;
      plan.lines_in_background = background;
      plan.probe_slices = 0;
      EXPECT_EQ(ConvertSliced(page, 40, true, plan), expected);
    }
  }
}

// The program's threads, but no more than `allowed` of them; the pieces of a hand-over worker
// it cannot give are done as they are handed over, as the platform's are without a thread.
class FewThreads : public Executor {
 public:
  explicit FewThreads(unsigned allowed) : allowed_(allowed) {}
  unsigned UsableCores() override { return 64; }
  std::unique_ptr<Thread> Start(const char* name, std::function<void()> run) override {
    ++asked_;
    if (allowed_ == 0) return nullptr;
    --allowed_;
    return Threads().Start(name, std::move(run));
  }
  std::unique_ptr<HandOverWorker> StartHandOver(const char* name, std::size_t in_flight,
                                                Work work) override {
    if (allowed_ == 0) return std::make_unique<InPlace>(std::move(work));
    --allowed_;
    return Threads().StartHandOver(name, in_flight, std::move(work));
  }
  unsigned Asked() const { return asked_; }

 private:
  class InPlace : public HandOverWorker {
   public:
    explicit InPlace(Work work) : work_(std::move(work)) {}
    std::string HandOver(std::string buffer) override {
      if (failure_ != nullptr) return {};
      try {
        work_(buffer);
      } catch (...) {
        failure_ = std::current_exception();
      }
      return buffer;
    }
    void Wait() override {}
    std::exception_ptr Failure() override { return failure_; }

   private:
    Work work_;
    std::exception_ptr failure_;
  };

  unsigned allowed_;
  unsigned asked_ = 0;
};

// The same, where the executor gives fewer threads than asked for: on every system, with no
// library to limit the thread starts.
TEST(SliceConversionTest, AnExecutorThatGivesFewerThreads) {
  std::mt19937 random(20270104);
  const std::string page = RandomDocument(random, 12);
  const std::string expected = Reference(page, 40, true);
  for (const unsigned allowed : {0u, 1u, 2u}) {
    for (const bool background : {false, true}) {
      SCOPED_TRACE(std::to_string(allowed) + (background ? " lines in background" : ""));
      StringSlices source(page);
      testing::RecordingSink sink;
      SilentProgress progress;
      std::uint64_t remaining = page.size();
      SlicePlan plan;
      plan.slice_size = 100;
      plan.threads = 4;
      plan.lines_in_background = background;
      plan.probe_slices = 0;
      FewThreads threads(allowed);
      ConvertInSlices({40, true}, source, page.size(), sink, progress, remaining, NoBreak, plan,
                      threads);
      EXPECT_EQ(sink.Raw(), expected);
      EXPECT_EQ(remaining, 0u);
      EXPECT_GE(threads.Asked(), 1u);
      EXPECT_LE(threads.Asked(), plan.threads);
    }
  }
}

// The input as slices read it, where a worker cannot have the memory it asks for: every read
// on a thread other than the one that made the source fails for the slices `failing` picks.
class AllocationFailingSlices : public SliceSource {
 public:
  AllocationFailingSlices(std::string bytes, std::function<bool(std::uint64_t)> failing)
      : source_(std::move(bytes)), failing_(std::move(failing)) {}
  std::size_t ReadAt(std::uint64_t offset, std::span<char> buffer) override {
    if (std::this_thread::get_id() != owner_ && failing_(offset)) throw std::bad_alloc();
    return source_.ReadAt(offset, buffer);
  }

 private:
  StringSlices source_;
  std::function<bool(std::uint64_t)> failing_;
  const std::thread::id owner_ = std::this_thread::get_id();
};

// A worker whose allocation fails gives its slice back and stops: fewer slices at once, the
// same text, however many workers fail, all of them included.
TEST(SliceConversionTest, WorkersThatCannotAllocateLeaveTheirSlices) {
  std::mt19937 random(20270103);
  const std::string page = RandomDocument(random, 12);
  const struct {
    const char* name;
    std::function<bool(std::uint64_t)> failing;
  } rows[] = {
      {"the first slice", [](std::uint64_t offset) { return offset < 100; }},
      {"one slice in seven", [](std::uint64_t offset) { return offset / 100 % 7 == 3; }},
      {"every slice", [](std::uint64_t) { return true; }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    for (const bool centring : {false, true}) {
      AllocationFailingSlices source(page, row.failing);
      testing::RecordingSink sink;
      SilentProgress progress;
      std::uint64_t remaining = page.size();
      SlicePlan plan;
      plan.slice_size = 100;
      plan.threads = 4;
      plan.probe_slices = 0;
      plan.look_behind = 30;
      ConvertInSlices({40, centring}, source, page.size(), sink, progress, remaining, NoBreak, plan,
                      Threads());
      EXPECT_EQ(sink.Raw(), Reference(page, 40, centring));
      EXPECT_EQ(remaining, 0u);
    }
  }
}

// A short line centred in a huge width, in a slice: the conversion ends there as the single
// one does, with every line before it written.
TEST(SliceConversionTest, ALineNoFileHoldsEndsTheConversionInOrder) {
  std::string page = "<html><title>T</title>";
  for (int i = 0; i < 200; ++i) page += "<p>line " + std::to_string(i);
  page += "<center>x</center>";
  for (int i = 0; i < 200; ++i) page += "<p>after " + std::to_string(i);
  testing::RecordingSink single;
  {
    engine::LinePass lines({1e20f, true}, single);
    engine::Converter converter(lines, engine::LinePass::kInlineHandoverInput);
    converter.Feed(page);
    EXPECT_THROW(converter.Finish(), engine::LineTooLong);
  }
  ASSERT_NE(single.Raw().find("line 199"), std::string::npos);
  StringSlices source(page);
  testing::RecordingSink sink;
  SilentProgress progress;
  std::uint64_t remaining = page.size();
  EXPECT_THROW(ConvertInSlices({1e20f, true}, source, page.size(), sink, progress, remaining,
                               NoBreak, {64, 4}, Threads()),
               engine::LineTooLong);
  EXPECT_EQ(sink.Raw(), single.Raw());
}

// A file made shorter or longer while the slices read it. The first read past `change_at`
// reads the file as it was, then changes it to `changed`; the reads from `hold_from` on
// before it wait for the change (they come later).
class ChangingSlices : public SliceSource {
 public:
  ChangingSlices(std::string bytes, std::string changed, std::uint64_t hold_from,
                 std::uint64_t change_at)
      : bytes_(std::move(bytes)),
        changed_(std::move(changed)),
        hold_from_(hold_from),
        change_at_(change_at) {}
  std::size_t ReadAt(std::uint64_t offset, std::span<char> buffer) override {
    std::unique_lock lock(mutex_);
    const std::uint64_t end = offset + buffer.size();
    if (end > change_at_ && !changed_now_) {
      const std::size_t n = StringSlices(bytes_).ReadAt(offset, buffer);
      bytes_ = changed_;
      changed_now_ = true;
      was_changed_.notify_all();
      return n;
    }
    if (end > hold_from_ && offset < change_at_) {
      was_changed_.wait(lock, [this] { return changed_now_; });
    }
    return StringSlices(bytes_).ReadAt(offset, buffer);
  }

 private:
  std::mutex mutex_;
  std::condition_variable was_changed_;
  std::string bytes_;
  const std::string changed_;
  const std::uint64_t hold_from_;
  const std::uint64_t change_at_;
  bool changed_now_ = false;
};

// The text is that of one beginning of the file: after the first slice that read short, the
// later ones, read before the file was shortened, are dropped; bytes that a file gained are
// converted after the rest.
TEST(SliceConversionTest, AFileChangedDuringTheConversion) {
  std::mt19937 random(20270104);
  std::string page;
  while (page.size() < 6000) page += RandomDocument(random, 2);
  page.resize(6000);
  std::string grown = page;
  while (grown.size() < 9000) grown += "<p>more words " + page.substr(grown.size() % 4000, 60);
  grown.resize(9000);
  constexpr std::size_t kSlice = 500;
  const struct {
    const char* name;
    std::size_t new_size;  // shorter: the page cut there; longer: `grown`
    std::size_t hold_from;
    std::size_t change_at;
    std::size_t converted;     // the beginning of the page, or of `grown`, whose text is written
    std::size_t or_converted;  // where the threads' order decides between two
  } rows[] = {
      {"shortened to nothing", 0, 0, kSlice, 0, 0},
      {"shortened inside a slice", 1700, 3 * kSlice, 4 * kSlice, 1700, 1700},
      // The slice after the new end, when read before the change, is the file as it was then;
      // the one after it may come first and change the file.
      {"shortened to a slice's end", 2000, 3 * kSlice, 4 * kSlice, 2500, 2000},
      {"shortened before the last slices", 4321, 8 * kSlice, 11 * kSlice, 4321, 4321},
      {"grown as the last slice is read", 9000, 11 * kSlice, 11 * kSlice, 9000, 9000},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string changed = grown.substr(0, row.new_size);
    ChangingSlices source(page, changed, row.hold_from, row.change_at);
    testing::RecordingSink sink;
    SilentProgress progress;
    std::uint64_t remaining = page.size();
    SlicePlan plan;
    plan.slice_size = kSlice;
    plan.threads = 5;  // one to read past `change_at` while three wait
    plan.probe_slices = 0;
    plan.not_begun = SlicePlan::NotBegun::kSlices;
    ConvertInSlices({40, true}, source, page.size(), sink, progress, remaining, NoBreak, plan,
                    Threads());
    const std::string text = sink.Raw();
    if (text != Reference(grown.substr(0, row.or_converted), 40, true)) {
      EXPECT_EQ(text, Reference(grown.substr(0, row.converted), 40, true));
    }
  }
}

TEST(SliceConversionTest, PlanForTheInput) {
  EXPECT_EQ(SlicePlan::For(0, 15).threads, 1u);
  EXPECT_EQ(SlicePlan::For(SlicePlan::kSmallestInput - 1, 15).threads, 1u);
  const SlicePlan large = SlicePlan::For(std::uint64_t{1} << 30, Threads().UsableCores());
  EXPECT_GE(large.threads, 1u);
  EXPECT_LE(large.threads, std::max(std::thread::hardware_concurrency(), 1u));
  EXPECT_LE(large.threads, SlicePlan::kMostThreads);
  // On few cores the single conversion.
  EXPECT_EQ(SlicePlan::For(std::uint64_t{1} << 30, SlicePlan::kFewestCores - 1).threads, 1u);
  EXPECT_GT(SlicePlan::For(std::uint64_t{1} << 30, SlicePlan::kFewestCores).threads, 1u);
  // Never more threads than slices.
  EXPECT_LE(SlicePlan::For(SlicePlan::kSmallestInput, 64).threads,
            SlicePlan::kSmallestInput / SlicePlan::kSliceSize);
}

// Of many cores, some are left to the threads that write the text (the counts measured best).
TEST(SliceConversionTest, ThreadsLeaveCoresToTheWriters) {
  const struct {
    unsigned cores;
    unsigned threads;
  } rows[] = {{4, 4}, {8, 7}, {15, 13}};
  for (const auto& row : rows) {
    EXPECT_EQ(SlicePlan::ThreadsFor(row.cores), row.threads) << row.cores << " cores";
  }
}

// The /Unicode conversion of `page` in slices, in the encoding the program would decide.
std::string ConvertUnicodeSliced(const std::string& page, float width, bool centring,
                                 const SlicePlan& plan) {
  testing::StringSource probe(page);
  const text::ByteOrderMark encoding = engine::ProbePageEncoding(probe);
  StringSlices source(page);
  testing::RecordingSink sink;
  SilentProgress progress;
  std::uint64_t remaining = page.size();
  ConvertUnicodeInSlices({width, centring}, encoding, source, page.size(), sink, progress,
                         remaining, NoBreak, plan, Threads());
  EXPECT_EQ(remaining, 0u);
  return sink.Raw();
}

// A /Unicode page: its output begun (a title) and random pages of the vocabulary, as UTF-8 or
// as Windows-1252 (undeclared and not valid UTF-8), or declared in another single-byte
// encoding.
std::string RandomUnicodeDocument(std::mt19937& random, int round) {
  std::string page = "<html><title>T</title>" + testing::RandomUnicodePage(random) +
                     testing::RandomUnicodePage(random);
  switch (round % 4) {
    case 0:
      return "<meta charset=koi8-r>" + page;
    case 1:
      return "\xEF\xBB\xBF" + page;
    default:
      return page;  // UTF-8 where valid, else Windows-1252
  }
}

// Random /Unicode pages in slices of every size, their start states guessed from no bytes
// before them to many: the text of the single conversion.
TEST(SliceConversionTest, UnicodeSlicesGiveTheTextOfTheSingleConversion) {
  std::mt19937 random(20270101);
  const std::size_t slice_sizes[] = {1, 2, 3, 5, 16, 64, 65, 100, 1000};
  const float widths[] = {30, 45.5f, 70};
  const std::size_t look_behinds[] = {0, 1, 5, 40, SlicePlan::kLookBehind};
  for (int round = 0; round < 200; ++round) {
    const std::string page = round % 5 == 0
                                 ? testing::RandomUnicodePage(random)  // output begins late
                                 : RandomUnicodeDocument(random, round);
    const auto r = static_cast<std::size_t>(round);
    const float width = widths[r % std::size(widths)];
    const bool centring = round % 3 != 0;
    SlicePlan plan;
    plan.slice_size = slice_sizes[r % std::size(slice_sizes)];
    plan.threads = 1 + static_cast<unsigned>(round) % 4;
    plan.look_behind = look_behinds[r / 3 % std::size(look_behinds)];
    plan.probe_slices = r / 2 % 3;
    plan.lines_in_background = round % 2 == 0;
    plan.not_begun =
        round / 7 % 2 == 0 ? SlicePlan::NotBegun::kSlices : SlicePlan::NotBegun::kSingle;
    const std::string expected = testing::ConvertUnicodeWithEngine(page, width, centring);
    if (ConvertUnicodeSliced(page, width, centring, plan) != expected) {
      ADD_FAILURE() << "round " << round << " slice " << plan.slice_size << " threads "
                    << plan.threads << " look behind " << plan.look_behind << " probe "
                    << plan.probe_slices << " width " << width << " centring " << centring
                    << "\npage: " << page;
      return;
    }
  }
}

// /Unicode slices that begin at each kind of place, every slice size from 1 byte: the text is
// that of the single conversion.
TEST(SliceConversionTest, UnicodeSlicesBeginAtEveryKindOfPlace) {
  const std::string words = "wörds and more wörds that run on for a while, longer than a line ";
  std::string combining = "a";
  for (int i = 0; i < 40; ++i) combining += "\xCC\x81";  // U+0301, more than are kept
  const struct {
    const char* name;
    std::string page;
  } rows[] = {
      {"inside a named reference",
       "<title>T</title>K&ouml;ln &hellip;x&notit; &amp &CounterClockwiseContourIntegral;<p>&ampx"},
      {"inside a numeric reference",
       "<title>T</title>a&#233;b&#x1F600;c&#X41&#;&#x;&#0000065;<br>"},
      {"inside characters of 2, 3 and 4 bytes", "<title>T</title>é中😀ü€<br>" + words + "中文😀"},
      {"inside broken UTF-8",
       "<title>T</title>a\xC3(b\xE4\xB8"
       "c\xF0\x9F\x98<i>\xF0\x9F"
       "d\xED\xA0\x80"},
      {"inside a tag", "<title>T</title>one <a href=\"ä\">two</a><P\nalign=x>three<BR>four"},
      {"inside the title", "<html><head><title>Mÿ Päge &ndash; ок</title></head><body>x<p>y"},
      {"a byte-order mark", "\xEF\xBB\xBF<title>T</title>aé<p>b"},
      {"a single-byte page",
       "<meta charset=windows-1251><title>\xcf\xf0</title>\xe8\xe2\xe5\xf2 "
       "\x80\x80\x80<p>\xc0&eacute;"},
      {"a run of combining marks", "<title>T</title>" + combining + " " + combining + "<br>z"},
      {"wide characters and a hyphen cut",
       "<title>T</title>" + std::string(20, 'x') + "中文中文中文中文中文中文中文中文<p>"},
      {"a centred region",
       "<title>T</title><p>a<center>céntred " + words + "<br>more<p>" + words + "</center><p>x"},
      {"no title: one paragraph", "<html><body><p>" + words + "<br>" + words + "<p>end"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ExpectEverySmallSlicingGivesTheSingleConversion(
        row.page,
        [](const std::string& page, float width, bool centring) {
          return testing::ConvertUnicodeWithEngine(page, width, centring);
        },
        [](const std::string& page, float width, bool centring, const SlicePlan& plan) {
          return ConvertUnicodeSliced(page, width, centring, plan);
        });
  }
}

// Which pages /Unicode converts in slices: those whose decoder can start from a state.
TEST(SliceConversionTest, UnicodeSlicesInTheEncodingsWhoseDecoderResumes) {
  const struct {
    const char* label;
    bool slices;
  } rows[] = {
      {"utf-8", true},     {"windows-1252", true}, {"koi8-r", true},     {"x-user-defined", true},
      {"utf-16le", false}, {"utf-16be", false},    {"shift_jis", false}, {"iso-2022-jp", false},
      {"gb18030", false},  {"replacement", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    const std::optional<text::PageEncoding> encoding = text::EncodingForLabel(row.label);
    ASSERT_TRUE(encoding.has_value());
    EXPECT_EQ(CanConvertUnicodeInSlices({*encoding, 0}), row.slices);
  }
}

}  // namespace
}  // namespace velmorin::pipeline
