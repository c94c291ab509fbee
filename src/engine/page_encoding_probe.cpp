/*
 * Gathers the page's first bytes, then passes them on with a check that reads the rest of the
 * source only if called.
 */
#include "engine/page_encoding_probe.h"

#include <string>
#include <vector>

#include "engine/unicode_well_formed.h"

namespace velmorin::engine {

text::ByteOrderMark ProbePageEncoding(ByteSource& source) {
  std::vector<char> buffer(std::size_t{1} << 16);
  std::string start;
  bool ended = false;
  // Reads may be short, so only size 0 means the end; the last one may carry start past
  // kPrescanLength.
  while (start.size() < text::kPrescanLength) {
    const std::size_t size = source.Read(buffer);
    if (size == 0) {
      ended = true;
      break;
    }
    start.append(buffer.data(), size);
  }
  // Continues where the loop above stopped, so start must be fed first.
  const auto whole_page_is_utf8 = [&] {
    WellFormedUtf8 check;
    bool well_formed = check.Feed(start);
    while (!ended && well_formed) {
      const std::size_t size = source.Read(buffer);
      if (size == 0) break;
      well_formed = check.Feed({buffer.data(), size});
    }
    return check.Finish();
  };
  return text::DecideEncoding(start, whole_page_is_utf8);
}

}  // namespace velmorin::engine
