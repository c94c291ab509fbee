#pragma once

#include <memory>

#include "text/text_decoder.h"

namespace velmorin::text {

// EUC-JP: JIS X 0208 in two bytes, half-width katakana after 0x8E, JIS X 0212 after 0x8F.
std::unique_ptr<TextDecoder> MakeEucJpDecoder();

}  // namespace velmorin::text
