#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace velmorin::engine {

// The text of the current paragraph that has not been written yet, held without its leading
// spaces (they are never written) and with its trailing spaces as a count (they are written
// only when a non-space byte follows them). The text held is empty or begins and ends with a
// non-space byte. Written lines leave the front by moving an offset, so writing a line costs
// its own length, not the length of what stays.
class PendingText {
 public:
  std::size_t Size() const { return buffer_.size() - begin_; }
  // True when the pending text holds nothing but spaces.
  bool Blank() const { return Size() == 0; }
  std::string_view Text() const { return std::string_view(buffer_).substr(begin_); }
  char At(std::size_t index) const { return buffer_[begin_ + index]; }

  std::uint64_t TrailingSpaces() const { return trailing_spaces_; }
  void SetTrailingSpaces(std::uint64_t count) { trailing_spaces_ = count; }
  void AddTrailingSpaces(std::uint64_t count) {
    trailing_spaces_ = count > kMaxSpaces - trailing_spaces_ ? kMaxSpaces : trailing_spaces_ + count;
  }

  void Push(char b) { buffer_.push_back(b); }
  void Append(const char* bytes, std::size_t n) { buffer_.append(bytes, n); }
  void AppendSpaces(std::size_t n) { buffer_.append(n, ' '); }

  // Removes the first `n` bytes and the spaces that follow them.
  void DropFront(std::size_t n) {
    begin_ += n;
    while (begin_ < buffer_.size() && buffer_[begin_] == ' ') ++begin_;
    if (begin_ == buffer_.size()) Clear();
  }

  // Gives back the room of written lines.
  void Compact() {
    if (begin_ == 0) return;
    buffer_.erase(0, begin_);
    begin_ = 0;
  }

  void Clear() {
    buffer_.clear();
    begin_ = 0;
  }
  void Reserve(std::size_t n) { buffer_.reserve(n); }
  std::size_t Capacity() const { return buffer_.capacity(); }

 private:
  static constexpr std::uint64_t kMaxSpaces = static_cast<std::uint64_t>(-1);

  std::string buffer_;
  std::size_t begin_ = 0;
  std::uint64_t trailing_spaces_ = 0;
};

}  // namespace velmorin::engine
