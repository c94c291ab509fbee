#pragma once

#include <memory>

#include "text/text_decoder.h"

namespace velmorin::text {

// EUC-KR (Windows' Unified Hangul Code, which reads every EUC-KR page too).
std::unique_ptr<TextDecoder> MakeEucKrDecoder();

}  // namespace velmorin::text
