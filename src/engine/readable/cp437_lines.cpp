/*
 * Turns UTF-8 that arrives in pieces into code page 437 bytes and hands them to the next sink.
 * Write and WriteLines both go through Bring, which returns its argument when that is all ASCII
 * and nothing is to go out before it, and otherwise the buffer bytes_. A character cut at the end
 * of a piece waits in held_ for the next piece; EndLine gives up the wait and shows a question
 * mark.
 */
#include "engine/readable/cp437_lines.h"

#include <cstddef>
#include <cstdint>

#include "engine/byte_search.h"
#include "engine/readable/utf8_character.h"
#include "text/cp437.h"
#include "text/cp437_forms.h"
#include "text/utf8.h"

namespace velmorin::readable {
namespace {

constexpr std::uint64_t kHighs = 0x8080808080808080ull;

// The first byte of `text` from `from` on that is not ASCII, or its size.
std::size_t FirstOutsideAscii(std::string_view text, std::size_t from) {
  const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* const end = begin + text.size();
  const unsigned char* const p = engine::FindFirstByWords(
      begin + from, end, [](std::uint64_t word) { return word & kHighs; },
      [](unsigned char b) { return b >= 0x80; });
  return static_cast<std::size_t>(p - begin);
}

bool IsContinuation(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

void AppendCharacter(std::string_view utf8, const Utf8Character& c, std::string& out) {
  if (c.valid) {
    const char32_t code = text::DecodeUtf8(reinterpret_cast<const unsigned char*>(utf8.data()));
    out += text::Cp437FormOf(code).View();
  } else {
    // Not UTF-8, which the layout never writes: shown as a character with no form.
    out.push_back('?');
  }
}

}  // namespace

Cp437Lines::Cp437Lines(engine::LineSink& file) : file_(file) {}

// The view points into `utf8` or bytes_, so it must be used before the next call, which clears
// bytes_.
std::string_view Cp437Lines::Bring(std::string_view utf8) {
  bytes_.clear();
  if (!held_.empty()) {
    const std::size_t needed = text::Utf8SequenceLength(static_cast<unsigned char>(held_[0]));
    while (held_.size() < needed && !utf8.empty() &&
           IsContinuation(static_cast<unsigned char>(utf8[0]))) {
      held_.push_back(utf8[0]);
      utf8.remove_prefix(1);
    }
    // Still short: when E2, 94 and 80 come one at a time, the third call completes the character.
    // A byte that is no continuation ends the wait too.
    if (held_.size() < needed && utf8.empty()) return {};
    AppendCharacter(held_, Utf8CharacterAt(held_), bytes_);
    held_.clear();
  }
  std::size_t change = FirstOutsideAscii(utf8, 0);
  // bytes_ may already hold the character that was waiting, which must go out before this text.
  if (bytes_.empty() && change == utf8.size()) return utf8;
  std::size_t done = 0;
  while (change < utf8.size()) {
    bytes_.append(utf8, done, change - done);
    const std::string_view rest = utf8.substr(change);
    const Utf8Character c = Utf8CharacterAt(rest);
    if (c.cut) {
      held_.assign(rest);
      return bytes_;
    }
    AppendCharacter(rest, c, bytes_);
    done = change + c.length;
    change = FirstOutsideAscii(utf8, done);
  }
  bytes_.append(utf8, done);
  return bytes_;
}

void Cp437Lines::Write(std::string_view utf8) {
  const std::string_view bytes = Bring(utf8);
  if (!bytes.empty()) file_.Write(bytes);
}

void Cp437Lines::EndLine() {
  if (!held_.empty()) {
    // Left in held_, these bytes would be joined to the start of the next line.
    held_.clear();
    file_.Write("?");
  }
  file_.EndLine();
}

void Cp437Lines::WriteLines(std::string_view lines) {
  const std::string_view bytes = Bring(lines);
  if (!bytes.empty()) file_.WriteLines(bytes);
}

}  // namespace velmorin::readable
