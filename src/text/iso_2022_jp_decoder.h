#pragma once

#include <memory>

#include "text/text_decoder.h"

namespace velmorin::text {

// ISO-2022-JP: escape sequences switch between ASCII, JIS X 0201 Roman and katakana, and
// JIS X 0208 in pairs of bytes. An escape sequence that switches nothing (two in a row) is an
// error, so that text cannot hide in them.
std::unique_ptr<TextDecoder> MakeIso2022JpDecoder();

}  // namespace velmorin::text
