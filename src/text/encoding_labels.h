#pragma once

#include <optional>
#include <string_view>

#include "text/page_encoding.h"

namespace velmorin::text {

// The encoding a label of the WHATWG Encoding Standard names ("latin1", "UTF-8",
// " shift_jis "): ASCII white space around it and ASCII case do not matter. Nothing for a
// label the standard does not know.
std::optional<PageEncoding> EncodingForLabel(std::string_view label);

}  // namespace velmorin::text
