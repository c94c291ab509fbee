#pragma once

namespace velmorin::text {

struct SingleByteIndex;

// How the bytes of a page are read: every encoding of the Encoding Standard, each decoded here
// from the Standard's own tables, the same on every system.
struct PageEncoding {
  enum class Kind {
    kUtf8,
    kUtf16Le,
    kUtf16Be,
    kWindows1252,  // the guess for a page that declares nothing and is not UTF-8
    kSingleByte,   // any other single-byte encoding, by its index
    kGb18030,      // GBK too
    kBig5,
    kEucJp,
    kIso2022Jp,
    kShiftJis,
    kEucKr,
    kXUserDefined,
    kReplacement,
  };

  Kind kind = Kind::kUtf8;
  const SingleByteIndex* single_byte = nullptr;  // for kSingleByte

  bool operator==(const PageEncoding&) const = default;
};

}  // namespace velmorin::text
