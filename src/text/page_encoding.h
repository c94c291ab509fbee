#pragma once

#include <string>

namespace velmorin::text {

// How the bytes of a page are read. The common encodings are decoded here; any other one by
// the C library's converter, under the name it knows.
struct PageEncoding {
  enum class Kind { kUtf8, kUtf16Le, kUtf16Be, kWindows1252, kReplacement, kConverter };

  Kind kind = Kind::kUtf8;
  std::string converter_name;  // for kConverter: the converter's name of the encoding

  bool operator==(const PageEncoding&) const = default;
};

}  // namespace velmorin::text
