/*
 * Writes failures and a redrawn progress line through the caller's writer. PageProgress turns a
 * count of remaining bytes into text and passes it to FilterMessages, which drops it when it comes
 * too early or too soon after the last drawing. One mutex covers the drawn width and the writes,
 * so lines from several threads do not mix.
 */
#include "frontend/filter_messages.h"

#include <algorithm>
#include <utility>

namespace velmorin::frontend {

// `start_` calls the member `now_`, not the moved-from parameter, so `now_` must stay declared
// before it.
FilterMessages::FilterMessages(bool show_progress, Writer write, Clock now)
    : show_progress_(show_progress),
      write_(std::move(write)),
      now_(std::move(now)),
      start_(now_()) {}

FilterMessages::~FilterMessages() {
  ClearProgress();
}

void FilterMessages::Failure(std::string_view name, std::string_view reason) {
  const std::lock_guard lock(mutex_);
  ClearLocked();
  write_("velmorin: " + std::string(name) + ": " + std::string(reason) + "\n");
}

namespace {

// A line longer than the terminal would wrap, and "\r" would no longer go back to its start:
// a long name keeps its end, where the percentage is. The cut skips the rest of a UTF-8
// character.
std::string FittingLine(std::string_view text) {
  // 79 less the 13 bytes of the prefix leaves 66: a text of 100 bytes loses its first 34.
  constexpr std::size_t kLongest = 79 - std::string_view("velmorin: ...").size();
  if (text.size() > kLongest) {
    std::size_t cut = text.size() - kLongest;
    while (cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) ++cut;
    return "\rvelmorin: ..." + std::string(text.substr(cut));
  }
  return "\rvelmorin: " + std::string(text);
}

}  // namespace

void FilterMessages::Progress(std::string_view text) {
  if (!show_progress_) return;
  const std::lock_guard lock(mutex_);
  const auto now = now_();
  if (now - start_ < kQuietStart || now - last_drawn_ < kRedraw) return;
  last_drawn_ = now;
  std::string line = FittingLine(text);
  // The leading "\r" takes no column. After a line of 40, one of 30 gets 10 blanks, and 30 becomes
  // the width to clear.
  const std::size_t columns = line.size() - 1;
  // Blanks over what a longer line before left.
  line.append(shown_ > columns ? shown_ - columns : 0, ' ');
  shown_ = columns;
  write_(line);
}

void FilterMessages::ClearProgress() {
  const std::lock_guard lock(mutex_);
  ClearLocked();
}

// The caller holds mutex_. It is not recursive, so Failure calls this and not ClearProgress.
void FilterMessages::ClearLocked() {
  if (shown_ == 0) return;
  write_("\r" + std::string(shown_, ' ') + "\r");
  shown_ = 0;
}

PageProgress::PageProgress(FilterMessages& messages, std::string name, std::uint64_t size)
    : messages_(messages), name_(std::move(name)), size_(size) {}

std::uint64_t PageProgress::OnProgress(std::uint64_t remaining) {
  if (size_ == 0) {
    const std::uint64_t read = kUnknownSize - remaining;
    messages_.Progress(name_ + ": " + std::to_string(read >> 20) + " MiB read");
    return remaining > kPipeStep ? remaining - kPipeStep : 0;
  }
  const std::uint64_t done = size_ - std::min(remaining, size_);
  const auto percent =
      static_cast<unsigned>(static_cast<long double>(done) * 100 / static_cast<long double>(size_));
  messages_.Progress(name_ + ": " + std::to_string(percent) + "%");
  // With 5000 bytes and 3000 remaining, 40% is shown and 2950 returned. Below 100 bytes the
  // division gives 0, and the count would not move without the minimum of 1.
  const std::uint64_t step = std::max<std::uint64_t>(size_ / 100, 1);
  return remaining > step ? remaining - step : 0;
}

}  // namespace velmorin::frontend
