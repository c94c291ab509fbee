#pragma once

#include <memory>

#include "text/text_decoder.h"

namespace velmorin::text {

// Big5 with the Hong Kong characters, as browsers read it. Four pointers stand for a letter
// with a combining mark.
std::unique_ptr<TextDecoder> MakeBig5Decoder();

}  // namespace velmorin::text
