#pragma once

#include <memory>
#include <string>

#include "text/text_decoder.h"

namespace velmorin::text {

// The C library's converter for an encoding named as it knows it, or null when it knows no
// such encoding.
std::unique_ptr<TextDecoder> MakeConverterDecoder(const std::string& name);

}  // namespace velmorin::text
