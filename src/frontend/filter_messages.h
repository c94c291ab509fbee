#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/progress_listener.h"

namespace velmorin::frontend {

// Standard error of the filter: failures as "velmorin: NAME: what failed", and, where it is a
// terminal and not silenced, a progress line once the work has taken about a second, redrawn
// in place and cleared before a failure and at the end. Safe to use from several threads.
class FilterMessages {
 public:
  // How long the work goes on before a progress line is shown, and how often it is redrawn.
  static constexpr std::chrono::milliseconds kQuietStart{1000};
  static constexpr std::chrono::milliseconds kRedraw{100};

  using Writer = std::function<void(std::string_view)>;
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // `show_progress`: standard error is a terminal and -q was not given.
  FilterMessages(bool show_progress, Writer write, Clock now);
  ~FilterMessages();  // clears the progress line
  FilterMessages(const FilterMessages&) = delete;
  FilterMessages& operator=(const FilterMessages&) = delete;

  void Failure(std::string_view name, std::string_view reason);
  // `text` follows "velmorin: " on the progress line.
  void Progress(std::string_view text);
  void ClearProgress();

 private:
  void ClearLocked();

  std::mutex mutex_;
  bool show_progress_;
  Writer write_;
  Clock now_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point last_drawn_{};
  std::size_t shown_ = 0;  // columns of the progress line on the screen
};

// The progress of one page: its percentage when its size is known, else the bytes read.
class PageProgress : public engine::ProgressListener {
 public:
  // How often a pipe's progress is looked at.
  static constexpr std::uint64_t kPipeStep = std::uint64_t{1} << 20;

  // `size`: the page's length, or 0 for a pipe (whose counter starts at the largest count).
  PageProgress(FilterMessages& messages, std::string name, std::uint64_t size);
  std::uint64_t OnProgress(std::uint64_t remaining) override;

 private:
  FilterMessages& messages_;
  std::string name_;
  std::uint64_t size_;
};

// The remaining-bytes count a pipe's conversion starts from: no page reaches it.
inline constexpr std::uint64_t kUnknownSize = ~std::uint64_t{0};

}  // namespace velmorin::frontend
