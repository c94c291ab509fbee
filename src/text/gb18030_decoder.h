#pragma once

#include <memory>

#include "text/text_decoder.h"

namespace velmorin::text {

// gb18030 (and GBK, which browsers read the same way): one or two bytes from the index, four
// bytes (two digits between) from its ranges. A byte after which a form cannot go on is taken
// again on its own, after U+FFFD, when it may begin something.
std::unique_ptr<TextDecoder> MakeGb18030Decoder();

}  // namespace velmorin::text
