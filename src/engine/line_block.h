#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "engine/byte_copy.h"
#include "engine/line_sink.h"

namespace velmorin::engine {

// Gathers written lines, each with its CR LF, into blocks that go to the sink whole: on a page
// of short lines (a break after every word) two calls of the sink per line cost more than the
// lines themselves.
class LineBlock {
 public:
  static constexpr std::size_t kSize = std::size_t{1} << 16;

  explicit LineBlock(LineSink& sink) : sink_(sink), data_(new char[kSize]) {}

  // A line of `padding` spaces, then `text`, then `tail`.
  [[gnu::always_inline]] void WriteLine(std::uint64_t padding, std::string_view text,
                                        std::string_view tail = {}) {
    const std::uint64_t length = padding + text.size() + tail.size() + 2;
    if (length > kSize - size_) {
      HandOver();
      if (length > kSize) return WriteLongLine(padding, text, tail);
    }
    char* to = data_.get() + size_;
    if (padding != 0) std::memset(to, ' ', static_cast<std::size_t>(padding));
    to += padding;
    CopyBytes(to, text.data(), text.size());
    to += text.size();
    if (!tail.empty()) CopyBytes(to, tail.data(), tail.size());
    to += tail.size();
    to[0] = '\r';
    to[1] = '\n';
    size_ += static_cast<std::size_t>(length);
  }

  // Gives the sink the lines gathered so far.
  void HandOver() {
    if (size_ == 0) return;
    const std::string_view lines(data_.get(), size_);
    size_ = 0;
    sink_.WriteLines(lines);
  }

 private:
  // A line longer than a block goes to the sink in pieces. The padding may be far longer than
  // any buffer (a width of a million centres a short line).
  void WriteLongLine(std::uint64_t padding, std::string_view text, std::string_view tail) {
    std::memset(data_.get(), ' ', kSize);
    while (padding > 0) {
      const std::size_t piece = padding < kSize ? static_cast<std::size_t>(padding) : kSize;
      sink_.Write(std::string_view(data_.get(), piece));
      padding -= piece;
    }
    sink_.Write(text);
    if (!tail.empty()) sink_.Write(tail);
    sink_.EndLine();
  }

  LineSink& sink_;
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;  // [0, size_) gathered
};

}  // namespace velmorin::engine
