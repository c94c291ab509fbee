#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "engine/byte_copy.h"

namespace velmorin::engine {

// The text of the current paragraph that has not been written yet, held without its leading
// spaces (they are never written) and with its trailing spaces as a count (they are written
// only when a non-space byte follows them). The text held is empty or begins and ends with a
// non-space byte. Written lines leave the front by moving an offset, so writing a line costs
// its own length, not the length of what stays.
class PendingText {
 public:
  std::size_t Size() const { return end_ - begin_; }
  // True when the pending text holds nothing but spaces.
  bool Blank() const { return end_ == begin_; }
  std::string_view Text() const { return {data_.get() + begin_, end_ - begin_}; }

  std::uint64_t TrailingSpaces() const { return trailing_spaces_; }
  void SetTrailingSpaces(std::uint64_t count) { trailing_spaces_ = count; }
  void AddTrailingSpaces(std::uint64_t count) {
    trailing_spaces_ =
        count > kMaxSpaces - trailing_spaces_ ? kMaxSpaces : trailing_spaces_ + count;
  }

  void Push(char b) {
    if (end_ == capacity_) Grow(1);
    data_[end_++] = b;
  }
  void Append(const char* bytes, std::size_t n) {
    if (capacity_ - end_ < n) Grow(n);
    CopyBytes(data_.get() + end_, bytes, n);
    end_ += n;
  }
  void AppendSpaces(std::size_t n) {
    if (capacity_ - end_ < n) Grow(n);
    std::memset(data_.get() + end_, ' ', n);
    end_ += n;
  }

  // Removes the first `n` bytes and the spaces that follow them.
  void DropFront(std::size_t n) {
    begin_ += n;
    while (begin_ < end_ && data_[begin_] == ' ') ++begin_;
    if (begin_ == end_) Clear();
  }

  // Gives back the room of written lines.
  void Compact() {
    if (begin_ == 0) return;
    std::memmove(data_.get(), data_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }

  void Clear() { begin_ = end_ = 0; }
  void Reserve(std::size_t n) {
    if (n > capacity_) Resize(n);
  }
  std::size_t Capacity() const { return capacity_; }

 private:
  static constexpr std::uint64_t kMaxSpaces = static_cast<std::uint64_t>(-1);

  // Room for `more` bytes after the end: first by moving the text to the front, else by a
  // larger buffer.
  void Grow(std::size_t more) {
    Compact();
    if (capacity_ - end_ < more) Resize(std::max(2 * capacity_, end_ + more));
  }
  void Resize(std::size_t capacity) {
    std::unique_ptr<char[]> larger(new char[capacity]);
    if (end_ > begin_) std::memcpy(larger.get(), data_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    data_ = std::move(larger);
    capacity_ = capacity;
  }

  std::unique_ptr<char[]> data_;
  std::size_t capacity_ = 0;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  std::uint64_t trailing_spaces_ = 0;
};

}  // namespace velmorin::engine
