#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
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

  // Appends `n` bytes at once, each passed through `transform` if it is kept.
  template <typename Transform>
  void AppendRun(const unsigned char* bytes, std::size_t n, Transform transform) {
    const std::size_t length = length_;
    const std::size_t keep = length < N ? std::min(n, N - length) : 0;
    for (std::size_t i = 0; i < keep; ++i)
      kept_[length + i] = static_cast<char>(transform(bytes[i]));
    length_ = n > kSaturated - length ? kSaturated : length + n;
  }

  // How many bytes AssignWords reads.
  static constexpr std::size_t kWordsRead = (N + 7) / 8 * 8;

  // Replaces the text by `n` bytes, the kept ones passed through `transform`, which maps eight
  // bytes, as one word, at once. Reads kWordsRead bytes from `bytes`, whatever `n`:
  // all of them must be readable.
  template <typename WordTransform>
  void AssignWords(const unsigned char* bytes, std::size_t n, WordTransform transform) {
    for (std::size_t i = 0; i < kWordsRead; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, bytes + i, 8);
      word = transform(word);
      std::memcpy(kept_.data() + i, &word, 8);
    }
    length_ = n;
  }

  // Whole-text comparison with a word of at most N bytes.
  bool Equals(std::string_view word) const {
    return word.size() <= N && length_ == word.size() && SameStart(word);
  }

  bool StartsWith(std::string_view prefix) const {
    return prefix.size() <= N && length_ >= prefix.size() && SameStart(prefix);
  }

  // The bytes kept: the whole text while it is at most N bytes long.
  std::string_view Kept() const { return {kept_.data(), std::min<std::size_t>(length_, N)}; }
  std::size_t Length() const { return length_; }

 private:
  // The words are a few bytes long: a plain loop beats a call of memcmp.
  bool SameStart(std::string_view word) const {
    for (std::size_t i = 0; i < word.size(); ++i) {
      if (kept_[i] != word[i]) return false;
    }
    return true;
  }

  static constexpr std::size_t kSaturated = static_cast<std::size_t>(-1);
  std::array<char, kWordsRead> kept_{};  // the bytes past N are never read
  std::size_t length_ = 0;
};

}  // namespace velmorin::engine
