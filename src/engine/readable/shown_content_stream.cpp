/*
 * Turns calls on a content sink into bytes and back. The writer works out a call's size, gets
 * space from Room, fills it and reports the end to Written, which hands the buffer on once it is
 * full enough. As this happens only between calls, a buffer holds whole calls. The replay reads
 * the fields in the order the writer puts them, so the two must change together.
 */
#include "engine/readable/shown_content_stream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace velmorin::readable {
namespace {

// A call: its kind, then for Open the element, whether foreign, the name and the attributes
// (a count, then each name and value); for Close the element; for Text the text. Sizes are
// written as the bytes of a std::uint32_t (both sides are this process): the tokenizer bounds
// names and values far below that, and a longer text is cut between characters.
enum class Call : unsigned char { kOpen, kClose, kText, kEnd };
using Size = std::uint32_t;
static_assert(kMaxNameLength < UINT32_MAX && kMaxAttributeLength < UINT32_MAX &&
              kMaxAttributes < 256);
constexpr std::size_t kMostTextAtOnce = std::size_t{1} << 30;

// Expects whole calls, as the writer leaves them: AtEnd is asked only between calls, not inside
// one.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : at_(bytes.data()), end_(bytes.data() + bytes.size()) {}

  bool AtEnd() const { return at_ == end_; }
  unsigned char Byte() { return static_cast<unsigned char>(*at_++); }
  Size ReadSize() {
    Size size = 0;
    // Copied out, since a size may start at any address, aligned or not.
    std::memcpy(&size, at_, sizeof size);
    at_ += sizeof size;
    return size;
  }
  std::string_view Bytes() {
    const Size size = ReadSize();
    const std::string_view bytes(at_, size);
    at_ += size;
    return bytes;
  }

 private:
  const char* at_;
  const char* end_;
};

// Where a text of more than kMostTextAtOnce bytes is cut: at the start of a character.
std::size_t TextCut(std::string_view utf8) {
  // The caller's text is longer than this, so utf8[cut] exists. Bytes of the form 10xxxxxx
  // continue a character, and the cut steps back over them to its first byte.
  std::size_t cut = kMostTextAtOnce;
  while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}

}  // namespace

ShownContentWriter::ShownContentWriter(engine::StepSink& next) : next_(next) {}

void ShownContentWriter::Open(const OpenElement& element) {
  // Three single bytes, the length of the name and the count of attributes, then the name. An
  // element "a" with href "x" takes 3 + 8 + 1 bytes, and its attribute 8 + 4 + 1 more: 25 in all.
  std::size_t size = 3 + 2 * sizeof(Size) + element.name.size();
  for (const Attribute& attribute : element.attributes) {
    size += 2 * sizeof(Size) + attribute.name.size() + attribute.value.size();
  }
  char* at = Room(size);
  *at++ = static_cast<char>(Call::kOpen);
  *at++ = static_cast<char>(element.element);
  *at++ = static_cast<char>(element.foreign ? 1 : 0);
  at = PutBytes(at, element.name);
  at = PutSize(at, element.attributes.size());
  for (const Attribute& attribute : element.attributes) {
    at = PutBytes(at, attribute.name);
    at = PutBytes(at, attribute.value);
  }
  Written(at);
}

void ShownContentWriter::Close(Element element) {
  char* at = Room(2);
  *at++ = static_cast<char>(Call::kClose);
  *at++ = static_cast<char>(element);
  Written(at);
}

void ShownContentWriter::Text(std::string_view utf8) {
  while (utf8.size() > kMostTextAtOnce) {
    const std::size_t cut = TextCut(utf8);
    // The piece is within the limit, so the inner call skips this loop and writes it as one call.
    Text(utf8.substr(0, cut));
    utf8.remove_prefix(cut);
  }
  char* at = Room(1 + sizeof(Size) + utf8.size());
  *at++ = static_cast<char>(Call::kText);
  Written(PutBytes(at, utf8));
}

void ShownContentWriter::End() {
  char* at = Room(1);
  *at++ = static_cast<char>(Call::kEnd);
  // Set here instead of through Written, which might hand the buffer over itself and leave an
  // empty one for the call below.
  used_ = static_cast<std::size_t>(at - buffer_.data());
  HandOver();
  next_.Drain();
}

char* ShownContentWriter::Room(std::size_t bytes) {
  // Growing may move the buffer, so a call asks for all its space at once and keeps no pointer
  // from before. With 1,048,000 bytes used, a call of 5,000 grows it to 1,053,000.
  if (buffer_.size() - used_ < bytes) buffer_.resize(std::max(used_ + bytes, kBufferBytes));
  return buffer_.data() + used_;
}

void ShownContentWriter::Written(const char* end) {
  used_ = static_cast<std::size_t>(end - buffer_.data());
  if (used_ >= kHandoverBytes) HandOver();
}

char* ShownContentWriter::PutSize(char* at, std::size_t size) {
  // Nothing is lost in the cast: names and values have the bounds asserted above, and Text cuts at
  // kMostTextAtOnce.
  const auto value = static_cast<Size>(size);
  std::memcpy(at, &value, sizeof value);
  return at + sizeof value;
}

char* ShownContentWriter::PutBytes(char* at, std::string_view bytes) {
  at = PutSize(at, bytes.size());
  // An empty view may have a null pointer, which memcpy must not be given even for no bytes.
  if (!bytes.empty()) std::memcpy(at, bytes.data(), bytes.size());
  return at + bytes.size();
}

void ShownContentWriter::HandOver() {
  std::string full;
  full.swap(buffer_);
  // Cuts off the unwritten room, which the replay would otherwise read as calls.
  full.resize(used_);
  // Whatever the returned string holds is overwritten from the start; Room brings it back to size
  // if it is too short.
  buffer_ = next_.Take(std::move(full));
  used_ = 0;
}

ShownContentReplay::ShownContentReplay(ShownContentSink& sink) : sink_(sink) {}

std::string ShownContentReplay::Take(std::string content) {
  Reader reader(content);
  while (!reader.AtEnd()) {
    switch (static_cast<Call>(reader.Byte())) {
      case Call::kOpen: {
        const auto element = static_cast<Element>(reader.Byte());
        const bool foreign = reader.Byte() != 0;
        const std::string_view name = reader.Bytes();
        // The vector is kept between elements to reuse its memory; the loop below overwrites every
        // name and value before the sink sees them.
        attributes_.resize(reader.ReadSize());
        for (Attribute& attribute : attributes_) {
          attribute.name = reader.Bytes();
          attribute.value = reader.Bytes();
        }
        sink_.Open({element, name, attributes_, foreign});
        break;
      }
      case Call::kClose:
        sink_.Close(static_cast<Element>(reader.Byte()));
        break;
      case Call::kText:
        sink_.Text(reader.Bytes());
        break;
      case Call::kEnd:
        sink_.End();
        break;
    }
  }
  if (content.capacity() > kKeptRoom) return {};
  return content;
}

}  // namespace velmorin::readable
