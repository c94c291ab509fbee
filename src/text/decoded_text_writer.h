#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "text/text_decoder.h"
#include "text/utf8.h"

namespace velmorin::text {

// The UTF-8 that a decoder makes of one piece, written in place and handed on at once. Room
// is made per input byte (Reserve), so that a decoder writes what a byte gives without checks.
class DecodedTextWriter {
 public:
  // The most that one input byte may give, restored bytes included.
  static constexpr std::size_t kRoomPerByte = 32;

  // Starts a piece of about `bytes` input bytes.
  void Begin(std::size_t bytes) {
    if (buffer_.size() < 3 * bytes + kRoomPerByte) buffer_.resize(3 * bytes + kRoomPerByte);
    to_ = 0;
  }
  void Reserve(std::size_t size = kRoomPerByte) {
    if (buffer_.size() - to_ < size) buffer_.resize(2 * buffer_.size() + size);
  }
  void Ascii(unsigned char b) { buffer_[to_++] = static_cast<char>(b); }
  void Bytes(const char* bytes, std::size_t size) {
    Reserve(size);
    std::memcpy(buffer_.data() + to_, bytes, size);
    to_ += size;
  }
  // A Unicode scalar value.
  void Point(char32_t c) {
    char* const to = buffer_.data() + to_;
    if (c < 0x80) {
      to[0] = static_cast<char>(c);
      to_ += 1;
    } else if (c < 0x800) {
      to[0] = static_cast<char>(0xC0 | (c >> 6));
      to[1] = static_cast<char>(0x80 | (c & 0x3F));
      to_ += 2;
    } else if (c < 0x10000) {
      to[0] = static_cast<char>(0xE0 | (c >> 12));
      to[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      to[2] = static_cast<char>(0x80 | (c & 0x3F));
      to_ += 3;
    } else {
      to[0] = static_cast<char>(0xF0 | (c >> 18));
      to[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      to[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      to[3] = static_cast<char>(0x80 | (c & 0x3F));
      to_ += 4;
    }
  }
  // Bytes that are not valid in the encoding: U+FFFD.
  void Error() {
    replaced_ = true;
    Point(kReplacementCharacter);
  }
  bool Replaced() const { return replaced_; }
  void HandOn(DecodedTextSink& out) {
    if (to_ != 0) out.Append({buffer_.data(), to_});
    to_ = 0;
  }

 private:
  std::string buffer_;
  std::size_t to_ = 0;
  bool replaced_ = false;
};

}  // namespace velmorin::text
