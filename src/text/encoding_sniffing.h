#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

#include "text/page_encoding.h"

namespace velmorin::text {

// How many bytes at the start of a page a declaration of its encoding is looked for in.
inline constexpr std::size_t kPrescanLength = 1024;

struct ByteOrderMark {
  PageEncoding encoding;
  std::size_t length;  // the bytes of the mark, which are not part of the text
};

// The byte-order mark at the start of `start`, if any (UTF-8, UTF-16LE, UTF-16BE).
std::optional<ByteOrderMark> FindByteOrderMark(std::string_view start);

// The encoding declared by the first <meta charset> or <meta http-equiv="Content-Type"
// content="...charset=..."> among the first bytes of a page, found as browsers look for it
// (comments and other tags skipped, attributes parsed); only the first kPrescanLength bytes
// of `start` count. A declaration of UTF-16 means UTF-8 (a page with it would not have been
// readable as ASCII), x-user-defined means Windows-1252.
std::optional<PageEncoding> PrescanForEncoding(std::string_view start);

// The encoding of the page as browsers decide it: its byte-order mark; else what it declares;
// else UTF-8 when the whole page is valid UTF-8 (asked of `whole_page_is_utf8` only then);
// else Windows-1252.
ByteOrderMark DecideEncoding(std::string_view start,
                             const std::function<bool()>& whole_page_is_utf8);

}  // namespace velmorin::text
