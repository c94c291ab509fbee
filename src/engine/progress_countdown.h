#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/progress_listener.h"

namespace velmorin::engine {

// Counts the remaining-bytes counter down as bytes are handled and tells the listener after
// the first byte and then after each byte it asks about.
class ProgressCountdown {
 public:
  // `remaining`: the counter, set beforehand to the input's size.
  ProgressCountdown(ProgressListener& listener, std::uint64_t& remaining)
      : listener_(listener),
        remaining_(remaining),
        telling_(remaining > 0),
        tell_at_(remaining > 0 ? remaining - 1 : 0) {}

  // How many bytes may be handled before the listener is to be told; all, once it is done
  // (the input may be longer than the size it had when it was opened).
  std::uint64_t BytesUntilTelling() const {
    return telling_ ? remaining_ - tell_at_ : std::numeric_limits<std::uint64_t>::max();
  }

  // `count` bytes handled, at most BytesUntilTelling(). May throw what the listener throws.
  void Handled(std::uint64_t count) {
    remaining_ -= std::min(remaining_, count);
    if (!telling_ || remaining_ != tell_at_) return;
    const std::uint64_t asked = listener_.OnProgress(remaining_);
    telling_ = remaining_ > 0;
    tell_at_ = asked < remaining_ ? asked : (remaining_ > 0 ? remaining_ - 1 : 0);
  }

  // Any number of bytes handled.
  void HandledMany(std::uint64_t count) {
    while (count > 0) {
      const std::uint64_t take = std::min(count, BytesUntilTelling());
      Handled(take);
      count -= take;
    }
  }

 private:
  ProgressListener& listener_;
  std::uint64_t& remaining_;
  bool telling_;
  std::uint64_t tell_at_;
};

}  // namespace velmorin::engine
