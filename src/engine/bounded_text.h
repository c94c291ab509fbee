#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace velmorin::engine {

// A byte string that may grow without limit but keeps only its first N bytes and its length.
// The tag and entity texts are only ever compared with words of at most N bytes (whole or as a
// prefix), and for those comparisons the first N bytes and the length decide everything, so an
// unterminated tag or entity costs no memory.
template <std::size_t N>
class BoundedText {
 public:
  void Clear() { length_ = 0; }

  void Append(char b) {
    if (length_ < N) kept_[length_] = b;
    if (length_ != kSaturated) ++length_;
  }

  // Whole-text comparison with a word of at most N bytes.
  bool Equals(std::string_view word) const {
    return word.size() <= N && length_ == word.size() &&
           std::memcmp(kept_.data(), word.data(), word.size()) == 0;
  }

  bool StartsWith(std::string_view prefix) const {
    return prefix.size() <= N && length_ >= prefix.size() &&
           std::memcmp(kept_.data(), prefix.data(), prefix.size()) == 0;
  }

  // The bytes kept: the whole text while it is at most N bytes long.
  std::string_view Kept() const { return {kept_.data(), std::min<std::size_t>(length_, N)}; }
  std::size_t Length() const { return length_; }

 private:
  static constexpr std::size_t kSaturated = static_cast<std::size_t>(-1);
  std::array<char, N> kept_{};
  std::size_t length_ = 0;
};

}  // namespace velmorin::engine
