/*
 * Collects the start of the page, then passes it to the encoding decision with a callback that
 * decodes that start and reads on from there, discarding the text.
 */
#include "engine/page_encoding_probe.h"

#include <string>
#include <vector>

#include "text/utf8_decoder.h"

namespace velmorin::engine {
namespace {

class Discard : public text::DecodedTextSink {
 public:
  void Append(std::string_view) override {}
};

}  // namespace

text::ByteOrderMark ProbePageEncoding(ByteSource& source) {
  std::vector<char> buffer(std::size_t{1} << 16);
  std::string start;
  bool ended = false;
  // A read may return few bytes, so reads repeat; the last may carry the start past the prescan
  // length.
  while (start.size() < text::kPrescanLength) {
    const std::size_t size = source.Read(buffer);
    if (size == 0) {
      ended = true;
      break;
    }
    start.append(buffer.data(), size);
  }
  const auto whole_page_is_utf8 = [&] {
    text::Utf8Decoder check;
    Discard discard;
    check.Decode(start, discard);
    // After an empty read above, the source is not read again.
    while (!ended && !check.Replaced()) {
      const std::size_t size = source.Read(buffer);
      if (size == 0) break;
      check.Decode({buffer.data(), size}, discard);
    }
    check.Finish(discard);
    return !check.Replaced();
  };
  return text::DecideEncoding(start, whole_page_is_utf8);
}

}  // namespace velmorin::engine
