#pragma once

#include <memory>

#include "text/text_decoder.h"

namespace velmorin::text {

// Shift_JIS (Windows' form of it: JIS X 0208 with its extensions, and the user-defined area as
// private-use characters).
std::unique_ptr<TextDecoder> MakeShiftJisDecoder();

}  // namespace velmorin::text
