// Terminal input bytes through the key decoder, in fuzzed pieces with fuzzed expiries.
//
// Input: byte 0 chooses the encoding (bit 0: code page 437, else UTF-8). Then pieces, each a
// control byte and up to 8 bytes of input: bits 0-2 the piece length - 1, bit 3 an expiry
// after the piece, bit 4 taking the decoded keys before the piece rather than after it.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/key_decoder.h"
#include "fuzz_check.h"

namespace velmorin::fuzzing {
namespace {

using console::KeyDecoder;

// The PC's extended keys run from Alt+Backspace (0x0E) to Alt+Tab (0xA5), with Ctrl+@ (3).
bool IsKnownScanCode(char scan) {
  const auto code = static_cast<unsigned char>(scan);
  return code == console::kScanNul || (code >= 0x0E && code <= 0xA5);
}

// A key is one byte, or 0 and a scan code; Backspace, Enter and NUL come out in their PC form.
void CheckKey(const std::string& key) {
  if (key.size() == 2) {
    Check(key[0] == '\0', "two-byte key that does not start with 0");
    Check(IsKnownScanCode(key[1]), "extended key with an unknown scan code");
    return;
  }
  Check(key.size() == 1, "key of neither one nor two bytes");
  Check(key[0] != '\0', "NUL as a one-byte key");
  Check(key[0] != '\x7F', "DEL not turned into Backspace");
  Check(key[0] != '\n', "LF not turned into Enter");
}

class DecoderRun {
 public:
  explicit DecoderRun(text::TextEncoding encoding) : decoder_(encoding) {}

  void Feed(std::string_view bytes) {
    decoder_.Feed(bytes);
    fed_ += bytes.size();
    for (const char b : bytes) ++bytes_of_[static_cast<unsigned char>(b)];
    Check(decoder_.HeldBytes() <= KeyDecoder::kMaxHeldBytes, "more bytes held than the bound");
  }

  void Expire() {
    decoder_.Expire();
    Check(decoder_.HeldBytes() == 0, "bytes still held after the key wait expired");
  }

  void TakeKeys() {
    while (const auto key = decoder_.TakeKey()) {
      CheckKey(*key);
      if (key->size() == 1) ++keys_of_[static_cast<unsigned char>((*key)[0])];
      ++keys_;
    }
    // Each key consumes at least one byte.
    Check(keys_ <= fed_, "more keys than bytes");
  }

  // Esc, Enter, Backspace, Tab and the other control keys come only from the control bytes
  // that mean them (a typed character never acts as one): there are never more of such a key
  // than of its bytes.
  void CheckControlKeys() const {
    for (unsigned char k = 0; k < 0x20; ++k) {
      std::size_t sources = bytes_of_[k];
      if (k == '\r') sources += bytes_of_['\n'];
      if (k == '\b') sources += bytes_of_[0x7F];
      Check(keys_of_[k] <= sources, "a control key without a byte that means it");
    }
  }

  std::size_t Keys() const { return keys_; }

 private:
  KeyDecoder decoder_;
  std::size_t fed_ = 0;
  std::size_t keys_ = 0;
  std::array<std::size_t, 256> bytes_of_{};
  std::array<std::size_t, 256> keys_of_{};
};

// Input without ESC and (in UTF-8) without multi-byte characters is one key per byte, except
// the LF of a CR LF pair that no expiry separates.
bool IsPlain(std::string_view bytes, text::TextEncoding encoding) {
  return std::none_of(bytes.begin(), bytes.end(), [&](char c) {
    return c == '\x1B' ||
           (encoding == text::TextEncoding::kUtf8 && static_cast<unsigned char>(c) >= 0x80);
  });
}

}  // namespace
}  // namespace velmorin::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmorin::fuzzing;
  using velmorin::text::TextEncoding;
  if (size == 0) return 0;
  const TextEncoding encoding = (data[0] & 1) != 0 ? TextEncoding::kCp437 : TextEncoding::kUtf8;
  DecoderRun run(encoding);
  std::string all;
  std::size_t expected_plain_keys = 0;
  bool after_cr = false;
  for (std::size_t at = 1; at < size;) {
    const std::uint8_t control = data[at++];
    const std::size_t length = std::min<std::size_t>((control & 7) + 1, size - at);
    const std::string_view piece(reinterpret_cast<const char*>(data + at), length);
    at += length;
    if ((control & 16) != 0) run.TakeKeys();
    run.Feed(piece);
    if ((control & 16) == 0) run.TakeKeys();
    for (const char c : piece) {
      if (!(after_cr && c == '\n')) ++expected_plain_keys;
      after_cr = c == '\r';
    }
    if ((control & 8) != 0) {
      run.Expire();
      after_cr = false;
    }
    all += piece;
  }
  run.Expire();
  run.TakeKeys();
  run.CheckControlKeys();
  if (IsPlain(all, encoding))
    Check(run.Keys() == expected_plain_keys, "plain input not one key per byte");
  return 0;
}
