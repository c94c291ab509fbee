#include "pipeline/slice_conversion.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/progress_countdown.h"
#include "pipeline/background_line_pass.h"
#include "pipeline/reading.h"

namespace velmorin::pipeline {
namespace {

constexpr const char* kThreadName = "slice worker";
// How long the converting thread waits for a slice before it looks for a keyboard break.
constexpr std::chrono::milliseconds kBreakInterval{10};
// Room for a slice's steps beyond one byte per byte: the step writer asks for a piece of
// input's worth and a little more ahead.
constexpr std::size_t kStepsSlack = (std::size_t{64} << 10) + 256;
// How much of a slice's text is written to the sink at once.
constexpr std::size_t kWritePiece = std::size_t{256} << 10;
// How much of the input's start is converted first, before the slices or the next pieces.
constexpr std::size_t kFirstPiece = std::size_t{16} << 10;
// The bytes read after the expected end of the input at once.
constexpr std::size_t kTailPiece = std::size_t{64} << 10;

// The text of a slice's lines, held until the slices before it are written. A slice whose
// text would be far larger than itself (a short line centred in a huge width) gives up: its
// lines are built as it is written, so the memory held stays bounded.
class HeldText : public engine::LineSink {
 public:
  struct Full {};

  // Room for all of it at once: a buffer that grew by doubling would leave the copies it
  // grew from in the thread's memory.
  HeldText(std::string room, std::size_t limit) : text_(std::move(room)), limit_(limit) {
    text_.clear();
    text_.reserve(limit_);
  }
  void Write(std::string_view bytes) override {
    if (bytes.size() > limit_ - text_.size()) throw Full{};
    text_.append(bytes);
  }
  void EndLine() override { Write("\r\n"); }
  void WriteLines(std::string_view lines) override { Write(lines); }
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
  std::size_t limit_;
};

// One slice on its way from the input to the text file, in one task that any thread may do:
// read it, mark it up from the state it most likely starts in, and build the lines after its
// fresh start. That state is guessed from the bytes just before the slice (WorkerStart); the
// writer checks it against the exact state (see Run). The lines after the fresh start are
// built from the centre region the chain of centre steps tells, or, where the slices before
// are not all marked up yet, the last one it told: a guess too, which the writer checks (see
// WriteSlice). Each flag, set under the lock, says that the members before it are
// there.
template <typename Reading>
struct SliceWork {
  std::uint64_t offset = 0;
  std::size_t length = 0;
  std::string input;       // the bytes just before the slice, then the slice
  std::size_t behind = 0;  // how many of those come before the slice
  std::size_t read = 0;    // may be less than `length` where the input ended early
  typename Reading::MarkupState start;
  typename Reading::MarkupState end;  // after the slice's mark-up, from `start`
  std::string steps;
  std::optional<bool> centre_set;
  std::optional<typename Reading::FreshStart> fresh;
  std::optional<bool> centre_set_before_fresh;
  bool stepped = false;
  bool centre_before = false;  // given by the chain of centre steps
  bool centre_known = false;
  bool fresh_centre = false;  // the centre region the lines after the fresh start assume
  bool built = false;         // the lines after the fresh start are in `text`
  std::string text;
  typename Reading::LineState lines_after;
  bool done = false;

  std::string_view Bytes() const { return std::string_view(input).substr(behind, read); }

  // Ready for another slice, keeping the room of its buffers.
  void Reset(std::uint64_t new_offset, std::size_t new_length) {
    std::string kept_input = std::move(input);
    std::string kept_steps = std::move(steps);
    std::string kept_text = std::move(text);
    *this = SliceWork{};
    offset = new_offset;
    length = new_length;
    input = std::move(kept_input);
    steps = std::move(kept_steps);
    text = std::move(kept_text);
  }
};

// The slices of one conversion in the reading `Reading` (see reading.h).
template <typename Reading>
class SliceConversion {
  using MarkupState = typename Reading::MarkupState;
  using Markup = typename Reading::Markup;
  using LineState = typename Reading::LineState;
  using LinePass = typename Reading::LinePass;
  using FreshStart = typename Reading::FreshStart;
  using Slice = SliceWork<Reading>;

 public:
  // `first`: the mark-up state at the start of the input.
  SliceConversion(const engine::EngineSettings& settings, const MarkupState& first,
                  SliceSource& source, std::uint64_t size, const SlicePlan& plan,
                  Executor& executor)
      : settings_(settings),
        first_(first),
        executor_(executor),
        source_(source),
        size_(size),
        slice_size_(std::max<std::size_t>(plan.slice_size, 1)),
        threads_wanted_(static_cast<unsigned>(std::clamp<std::uint64_t>(
            plan.threads, 1, std::max<std::uint64_t>((size + slice_size_ - 1) / slice_size_, 1)))),
        lines_in_background_(plan.lines_in_background),
        probe_slices_(plan.probe_slices),
        look_behind_(plan.look_behind),
        not_begun_(plan.not_begun),
        slots_(threads_wanted_ + 2) {}

  ~SliceConversion() { StopThreads(); }

  SliceConversion(const SliceConversion&) = delete;
  SliceConversion& operator=(const SliceConversion&) = delete;

  void Run(engine::LineSink& sink, engine::ProgressListener& progress,
           std::uint64_t& remaining_bytes, const std::function<void()>& check_break) {
    engine::ProgressCountdown countdown(progress, remaining_bytes);
    // The exact states at the start of the next slice to write.
    MarkupState markup = first_;
    LineState lines;
    const Probe probe = ConvertFirstBytes(markup, lines, sink, countdown, check_break);
    slice_count_ = (size_ - begin_ + slice_size_ - 1) / slice_size_;
    if (slice_count_ == 0 || probe.input_ended) {
      ConvertTail(markup, std::move(lines), probe.input_ended, sink, countdown, check_break);
      return;
    }
    // A page whose output has not begun is one paragraph so far: in slices, this thread
    // builds all its lines. Where they cost about as much as the mark-up or more, the single
    // conversion, whose passes run side by side, is bound by the same lines and does them with
    // less memory traffic (measured: 1 GB of one paragraph 1.14 s in slices against 0.66 s
    // single); where the mark-up costs far more (spaces, tiny tags, entities: 3.5 to 10 times),
    // the slices share it out (100 MB of spaces 32 ms in slices against 43 ms single).
    if (!lines.output_begun && (not_begun_ == SlicePlan::NotBegun::kSingle ||
                                (not_begun_ == SlicePlan::NotBegun::kAsMeasured &&
                                 probe.markup_time < 2 * probe.lines_time))) {
      ConvertRest(markup, begin_, std::move(lines), sink, countdown, check_break);
      return;
    }
    known_end_ = markup;
    centre_state_ = lines.centre_region;
    output_begun_ = lines.output_begun;
    if (!StartThreads()) {
      ConvertRest(markup, begin_, std::move(lines), sink, countdown, check_break);
      return;
    }
    bool input_ended = false;
    for (std::uint64_t k = 0; k < slice_count_ && !input_ended; ++k) {
      check_break();
      Slice* const done = WaitUntilDone(k, check_break);
      if (done == nullptr) {
        // The workers gave up: the rest goes on as the single conversion, with the memory the
        // slices held given back.
        StopThreads();
        slots_.clear();
        ConvertRest(markup, begin_ + k * slice_size_, std::move(lines), sink, countdown,
                    check_break);
        return;
      }
      Slice& slice = *done;
      if (!Reading::SameMarkup(slice.start, markup)) MarkUpAgain(slice, markup);
      lines = WriteSlice(slice, std::move(lines), sink);
      markup = slice.end;
      countdown.HandledMany(slice.read);
      // The input ended early (it was made shorter): the slices after this one were read
      // before or after, and the text must be that of one beginning of the input.
      input_ended = slice.read < slice.length;
      {
        const std::lock_guard lock(mutex_);
        ++written_;
        known_end_ = markup;
        if (lines.output_begun) output_begun_ = true;
      }
      work_wake_.notify_one();  // a slice to take
    }
    StopThreads();
    ConvertTail(markup, std::move(lines), input_ended, sink, countdown, check_break);
  }

 private:
  using Clock = std::chrono::steady_clock;

  struct Probe {
    Clock::duration markup_time{};
    Clock::duration lines_time{};
    bool input_ended = false;
  };

  // Converts the input from its start here, one pass after the other, until output has begun
  // or `probe_slices_` slices after a first small piece are done; the slices begin after them.
  // The passes over those slices are timed: over pieces as large as the slices, as the
  // slices' passes go (their costs per piece differ from shape to shape). `markup` and `lines`
  // are left as after them.
  Probe ConvertFirstBytes(MarkupState& markup, LineState& lines, engine::LineSink& sink,
                          engine::ProgressCountdown& countdown,
                          const std::function<void()>& check_break) {
    Probe probe;
    if (probe_slices_ == 0) return probe;
    Markup pass(markup, std::string());
    LinePass line_pass(settings_, sink, std::move(lines));
    // Typical pages begin their output within the first few KB: the slices begin right after.
    std::size_t piece = std::min(slice_size_, kFirstPiece);
    std::string input;
    std::string room;  // of steps carried out, to write the next ones into
    for (std::size_t n = 0; n <= probe_slices_ && begin_ < size_ && !probe.input_ended &&
                            !line_pass.State().output_begun;
         ++n, piece = slice_size_) {
      check_break();
      input.resize(static_cast<std::size_t>(std::min<std::uint64_t>(piece, size_ - begin_)));
      const std::size_t read = source_.ReadAt(begin_, input);
      const Clock::time_point began = Clock::now();
      pass.Feed(std::string_view(input.data(), read));
      std::string steps = pass.TakeSteps(std::move(room));
      const Clock::time_point marked_up = Clock::now();
      line_pass.Replay(steps);
      if (n > 0) {
        probe.markup_time += marked_up - began;
        probe.lines_time += Clock::now() - marked_up;
      }
      room = std::move(steps);
      countdown.HandledMany(read);
      begin_ += read;
      probe.input_ended = read < input.size();
    }
    markup = pass.State();
    lines = line_pass.TakeState();
    return probe;
  }

  void StopThreads() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    work_wake_.notify_all();
    threads_.clear();  // each joined as it goes
  }

  // As many as wanted, or as many as the system gives; false when it gives none.
  bool StartThreads() {
    try {
      threads_.reserve(threads_wanted_);
      for (unsigned i = 0; i < threads_wanted_; ++i) {
        std::unique_ptr<Executor::Thread> thread = executor_.Start(kThreadName, [this] { Work(); });
        if (thread == nullptr) break;
        threads_.push_back(std::move(thread));
      }
    } catch (const std::bad_alloc&) {
      // As many as there was memory for.
    }
    return !threads_.empty();
  }

  Slice& At(std::uint64_t k) { return slots_[static_cast<std::size_t>(k % slots_.size())]; }

  // Converts slices until the end. A worker that cannot convert its slice (no memory for its
  // buffers, a read that fails, a line no file holds) leaves it, and the workers give up: the
  // writing thread goes on from there as the single conversion, with the memory the slices
  // held, and meets the same failure, if it is one, in the order of the text. The workers'
  // failures never fail the conversion.
  void Work() {
    std::unique_lock lock(mutex_);
    while (!stopping_ && !given_up_) {
      if (claimed_ < slice_count_ && claimed_ < written_ + slots_.size()) {
        Slice& slice = Claim();
        lock.unlock();
        try {
          Convert(slice);
        } catch (...) {
          lock.lock();
          given_up_ = true;
          slice = Slice{};  // what it held is given back
          writer_wake_.notify_one();
          break;
        }
        lock.lock();
      } else {
        work_wake_.wait(lock);
      }
    }
    work_wake_.notify_all();
  }

  // The next slice, ready to be converted. Under the lock.
  Slice& Claim() {
    const std::uint64_t k = claimed_++;
    Slice& slice = At(k);
    const std::uint64_t offset = begin_ + k * slice_size_;
    slice.Reset(offset,
                static_cast<std::size_t>(std::min<std::uint64_t>(slice_size_, size_ - offset)));
    AdvanceCentreChain();
    return slice;
  }

  void Convert(Slice& slice) {
    Read(slice);
    slice.start = WorkerStart(slice);
    MarkUp(slice);
  }

  // Reads the slice and the bytes just before it.
  void Read(Slice& slice) {
    const std::size_t behind =
        static_cast<std::size_t>(std::min<std::uint64_t>(look_behind_, slice.offset));
    slice.input.resize(behind + slice.length);
    const std::size_t n = source_.ReadAt(slice.offset - behind, slice.input);
    slice.behind = std::min(n, behind);
    slice.read = n - slice.behind;
  }

  // The state the slice most likely starts in: the exact state after the slices written, when
  // it follows them; else what the bytes just before it, from their first "<" on, make of that
  // state. Text is rarely turned on or off, and the last "<" or ">" tells whether a tag is
  // open, and its text. Only exact states are taken as the base, so one wrong guess does not
  // lead to more.
  MarkupState WorkerStart(const Slice& slice) {
    MarkupState known;
    {
      const std::lock_guard lock(mutex_);
      if (Index(slice) == written_) return known_end_;
      known = known_end_;
    }
    std::string_view before = std::string_view(slice.input).substr(0, slice.behind);
    // Bytes before the first "<" may be inside a tag, where an "&" opens no entity.
    if (const std::size_t open = before.find('<'); open != std::string_view::npos) {
      before.remove_prefix(open);
    }
    return Markup::StateAfter(known, before);
  }

  // Converts the slice's mark-up from its start state.
  void MarkUp(Slice& slice) {
    // The steps of a slice take at most a byte per byte and a little more: room for them at
    // once, for the same reason as the held text's.
    slice.steps.reserve(slice.read + kStepsSlack);
    Markup markup(slice.start, std::move(slice.steps));
    markup.Feed(slice.Bytes());
    std::string steps = markup.TakeSteps();
    const std::optional<bool> centre_set = Reading::CentreSetBy(steps);
    const std::optional<FreshStart> fresh = Reading::FindFreshLineStart(steps);
    const std::optional<bool> centre_set_before_fresh =
        fresh && centre_set ? Reading::CentreSetBy(std::string_view(steps).substr(0, fresh->offset))
                            : std::nullopt;
    {
      const std::lock_guard lock(mutex_);
      slice.end = markup.State();
      slice.steps = std::move(steps);
      slice.centre_set = centre_set;
      slice.fresh = fresh;
      slice.centre_set_before_fresh = centre_set_before_fresh;
      slice.stepped = true;
      AdvanceCentreChain();
      // Until output has begun, a paragraph step does not end one: a page with no title end
      // and no centre region is one paragraph, whose lines only the writing thread can build.
      if (!fresh || !output_begun_) {
        Done(slice);
        return;
      }
      slice.fresh_centre = centre_set_before_fresh.value_or(slice.centre_known ? slice.centre_before
                                                                               : centre_state_);
    }
    BuildLines(slice);
  }

  // The slice began in another state than its guess: its mark-up again, here, from the exact
  // one; its lines are then built as it is written. A slice done is this thread's alone.
  void MarkUpAgain(Slice& slice, const MarkupState& exact) {
    Markup markup(exact, std::move(slice.steps));
    markup.Feed(slice.Bytes());
    slice.steps = markup.TakeSteps();
    slice.end = markup.State();
    slice.fresh.reset();
    slice.built = false;
  }

  // Builds the slice's lines after its fresh start; the writer waits for them.
  void BuildLines(Slice& slice) {
    const std::string_view rest = std::string_view(slice.steps).substr(slice.fresh->offset);
    // Text is about as long as its input at most (in the reading's bytes), but for centred
    // lines.
    HeldText held(std::move(slice.text),
                  Reading::kMostTextPerByte * slice_size_ + slice_size_ / 4 + 4096);
    LinePass pass(settings_, held, Reading::FreshLineState(*slice.fresh, slice.fresh_centre));
    bool built = true;
    try {
      pass.Replay(rest);
    } catch (const HeldText::Full&) {
      built = false;
    }
    LineState after = pass.TakeState();
    const std::lock_guard lock(mutex_);
    slice.text = held.Take();
    slice.built = built;
    slice.lines_after = std::move(after);
    Done(slice);
  }

  std::uint64_t Index(const Slice& slice) const { return (slice.offset - begin_) / slice_size_; }

  // Under the lock.
  void Done(Slice& slice) {
    slice.done = true;
    if (Index(slice) == written_) writer_wake_.notify_one();
  }

  // Hands each slice taken the centre region before it as soon as the steps of the slices
  // before it tell it. Under the lock.
  void AdvanceCentreChain() {
    while (centre_chain_ < claimed_) {
      Slice& slice = At(centre_chain_);
      if (!slice.centre_known) {
        slice.centre_before = centre_state_;
        slice.centre_known = true;
      }
      if (!slice.stepped) break;
      centre_state_ = slice.centre_set.value_or(centre_state_);
      ++centre_chain_;
    }
  }

  // Slice k when it is done; null once the workers have given up, even when it is done: the
  // memory the slices hold may be what the rest of the conversion lacks.
  Slice* WaitUntilDone(std::uint64_t k, const std::function<void()>& check_break) {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (given_up_) return nullptr;
      if (k < claimed_ && At(k).done) return &At(k);
      writer_wake_.wait_for(lock, kBreakInterval);
      lock.unlock();
      check_break();
      lock.lock();
    }
  }

  // Writes the slice's lines, from the line state after the slice before; returns the state
  // after it. The lines after the fresh start, built beforehand, count only when the lines
  // before it end in exactly the state they were built from (the centre region included,
  // which they may have guessed).
  LineState WriteSlice(Slice& slice, LineState lines, engine::LineSink& sink) {
    const std::string_view steps = slice.steps;
    LinePass pass(settings_, sink, std::move(lines));
    if (!slice.fresh) {
      pass.Replay(steps);
      return pass.TakeState();
    }
    pass.Replay(steps.substr(0, slice.fresh->offset));
    if (slice.built && Reading::IsFreshLineState(pass.State(), *slice.fresh, slice.fresh_centre)) {
      const std::string_view text = slice.text;
      for (std::size_t at = 0; at < text.size(); at += kWritePiece) {
        sink.Write(text.substr(at, kWritePiece));
      }
      return std::move(slice.lines_after);
    }
    pass.Replay(steps.substr(slice.fresh->offset));
    return pass.TakeState();
  }

  // The input from `offset` to its end, converted as the single conversion does: the mark-up
  // pass here, the lines on a thread of their own where they may be, from the exact states.
  void ConvertRest(const MarkupState& markup_start, std::uint64_t offset, LineState lines,
                   engine::LineSink& sink, engine::ProgressCountdown& countdown,
                   const std::function<void()>& check_break) {
    if (lines_in_background_) {
      LinePass pass(settings_, sink, std::move(lines));
      BackgroundLinePass background(pass, executor_);
      MarkUpRest(markup_start, offset, background, BackgroundLinePass::kHandoverInput, countdown,
                 check_break);
    } else {
      LinePass pass(settings_, sink, std::move(lines));
      MarkUpRest(markup_start, offset, pass, LinePass::kInlineHandoverInput, countdown,
                 check_break);
    }
  }

  void MarkUpRest(const MarkupState& markup_start, std::uint64_t offset, engine::StepSink& lines,
                  std::size_t handover, engine::ProgressCountdown& countdown,
                  const std::function<void()>& check_break) {
    Markup markup(markup_start, std::string());
    std::string buffer(kTailPiece, '\0');
    std::size_t since_handover = 0;
    std::string room;  // of steps carried out, to write the next ones into
    for (;;) {
      check_break();
      const std::size_t n = source_.ReadAt(offset, buffer);
      if (n == 0) break;
      markup.Feed(std::string_view(buffer.data(), n));
      countdown.HandledMany(n);
      offset += n;
      since_handover += n;
      if (since_handover >= handover) {
        room = lines.Take(markup.TakeSteps(std::move(room)));
        since_handover = 0;
      }
    }
    markup.Finish();
    lines.Take(markup.TakeSteps());
    lines.Drain();
  }

  // The bytes past the size the input had when it was opened, if it has grown, and the end.
  void ConvertTail(const MarkupState& markup, LineState lines, bool input_ended,
                   engine::LineSink& sink, engine::ProgressCountdown& countdown,
                   const std::function<void()>& check_break) {
    Markup tail(markup, std::string());
    LinePass pass(settings_, sink, std::move(lines));
    if (!input_ended) {
      std::string buffer(kTailPiece, '\0');
      for (std::uint64_t offset = size_;;) {
        check_break();
        const std::size_t n = source_.ReadAt(offset, buffer);
        if (n == 0) break;
        tail.Feed(std::string_view(buffer.data(), n));
        pass.Replay(tail.TakeSteps());
        countdown.HandledMany(n);
        offset += n;
      }
    }
    tail.Finish();
    pass.Replay(tail.TakeSteps());
  }

  const engine::EngineSettings settings_;
  const MarkupState first_;
  Executor& executor_;
  SliceSource& source_;
  const std::uint64_t size_;
  const std::size_t slice_size_;
  std::uint64_t begin_ = 0;  // where the slices begin, after the bytes converted first
  std::uint64_t slice_count_ = 0;
  const unsigned threads_wanted_;
  const bool lines_in_background_;
  const std::size_t probe_slices_;
  const std::size_t look_behind_;
  const SlicePlan::NotBegun not_begun_;

  std::mutex mutex_;
  // Whether a thread has something to do: a slice to take, or the end.
  std::condition_variable work_wake_;
  // Whether the slice to write next is done, or a thread failed.
  std::condition_variable writer_wake_;
  // Slices taken and not yet written, at index k % size: at most as many as the threads and
  // two more, which bounds the memory held.
  std::vector<Slice> slots_;
  std::uint64_t claimed_ = 0;  // slices taken by a thread
  std::uint64_t written_ = 0;  // slices whose lines are written
  MarkupState known_end_;      // the exact mark-up state after them
  std::uint64_t centre_chain_ = 0;
  bool centre_state_ = false;
  bool output_begun_ = false;  // in the lines written so far
  bool stopping_ = false;
  bool given_up_ = false;  // by a worker that could not convert its slice
  std::vector<std::unique_ptr<Executor::Thread>> threads_;
};

}  // namespace

SlicePlan SlicePlan::For(std::uint64_t size, unsigned cores) {
  SlicePlan plan;
  if (size < kSmallestInput) return plan;
  if (cores < kFewestCores) return plan;
  const std::uint64_t slices = (size + plan.slice_size - 1) / plan.slice_size;
  plan.threads =
      static_cast<unsigned>(std::min<std::uint64_t>({ThreadsFor(cores), kMostThreads, slices}));
  return plan;
}

unsigned SlicePlan::ThreadsFor(unsigned cores) {
  return cores - (cores + 3) / 8;
}

void ConvertInSlices(const engine::EngineSettings& settings, SliceSource& source,
                     std::uint64_t size, engine::LineSink& sink, engine::ProgressListener& progress,
                     std::uint64_t& remaining_bytes, const std::function<void()>& check_break,
                     const SlicePlan& plan, Executor& executor) {
  SliceConversion<DefaultReading> conversion(settings, {}, source, size, plan, executor);
  conversion.Run(sink, progress, remaining_bytes, check_break);
}

bool CanConvertUnicodeInSlices(const text::ByteOrderMark& encoding) {
  return engine::UnicodeSliceMarkup::CanSlice(encoding.encoding);
}

void ConvertUnicodeInSlices(const engine::EngineSettings& settings,
                            const text::ByteOrderMark& encoding, SliceSource& source,
                            std::uint64_t size, engine::LineSink& sink,
                            engine::ProgressListener& progress, std::uint64_t& remaining_bytes,
                            const std::function<void()>& check_break, const SlicePlan& plan,
                            Executor& executor) {
  const engine::UnicodeSliceState first{encoding.encoding, {}, encoding.length, {}};
  SliceConversion<UnicodeReading> conversion(settings, first, source, size, plan, executor);
  conversion.Run(sink, progress, remaining_bytes, check_break);
}

}  // namespace velmorin::pipeline
