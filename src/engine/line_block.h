#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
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

  // A line of `padding` spaces, then `text`, then `tail`. A line longer than any file can be
  // (a short line centred in a width of 1E20) is no line to write: the lines before it go to
  // the sink, then LineTooLong is thrown.
  [[gnu::always_inline]] void WriteLine(std::uint64_t padding, std::string_view text,
                                        std::string_view tail = {}) {
    const std::uint64_t bytes = text.size() + tail.size() + 2;
    // Below a block's size the padding cannot make the sum wrap.
    if (padding >= kSize || padding + bytes > kSize - size_) {
      return WriteOutside(padding, text, tail);
    }
    Gather(padding, text, tail);
  }

  // Gives the sink the lines gathered so far.
  void HandOver() {
    if (size_ == 0) return;
    const std::string_view lines(data_.get(), size_);
    size_ = 0;
    sink_.WriteLines(lines);
  }

 private:
  // The longest line a file can hold: a file offset is a signed 64-bit number.
  static constexpr std::uint64_t kLongestLine = std::numeric_limits<std::int64_t>::max();

  [[gnu::always_inline]] void Gather(std::uint64_t padding, std::string_view text,
                                     std::string_view tail) {
    char* to = data_.get() + size_;
    if (padding != 0) std::memset(to, ' ', static_cast<std::size_t>(padding));
    to += padding;
    CopyBytes(to, text.data(), text.size());
    to += text.size();
    if (!tail.empty()) CopyBytes(to, tail.data(), tail.size());
    to += tail.size();
    to[0] = '\r';
    to[1] = '\n';
    size_ += static_cast<std::size_t>(padding) + text.size() + tail.size() + 2;
  }

  // A line that does not fit in what is left of the block.
  void WriteOutside(std::uint64_t padding, std::string_view text, std::string_view tail) {
    HandOver();
    const std::uint64_t bytes = text.size() + tail.size() + 2;
    if (padding > kLongestLine - bytes) throw LineTooLong();
    if (padding + bytes > kSize) return WriteLongLine(padding, text, tail);
    Gather(padding, text, tail);
  }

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
