#pragma once

#include "engine/byte_source.h"
#include "text/encoding_sniffing.h"

namespace velmorin::engine {

// Reads the page from `source` (a reading of its own, before the conversion) to decide its
// encoding as browsers do (text::DecideEncoding): its first bytes, and all of it only when
// they declare nothing and the guess needs to know whether the whole page is valid UTF-8
// (reading stops at the first byte that is not).
text::ByteOrderMark ProbePageEncoding(ByteSource& source);

}  // namespace velmorin::engine
