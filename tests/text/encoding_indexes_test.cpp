#include "text/encoding_indexes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "decoder_harness.h"
#include "text/encoding_labels.h"
#include "text/utf8.h"
#include "text/windows1252.h"

namespace velmorin::text {
namespace {

// Each index of the Encoding Standard as digests of its rows of pointers, computed by the
// generator from the Standard's files (not from the tables the decoders use).
struct IndexDigests {
  std::string_view index;
  std::vector<std::uint64_t> rows;
};
const IndexDigests kIndexDigests[] = {
#include "text/encoding_index_digests.inc"
};

const IndexDigests& DigestsOf(std::string_view index) {
  for (const IndexDigests& digests : kIndexDigests) {
    if (digests.index == index) return digests;
  }
  ADD_FAILURE() << "no digests for " << index;
  static const IndexDigests kNone{};
  return kNone;
}

// FNV-1a over code points, four bytes each from the least significant, as the generator has it.
class Digest {
 public:
  void Add(char32_t c) {
    for (int shift = 0; shift < 32; shift += 8) {
      value_ ^= (c >> shift) & 0xFF;
      value_ *= 0x100000001B3ull;
    }
  }
  std::uint64_t value() const { return value_; }

 private:
  std::uint64_t value_ = 0xCBF29CE484222325ull;
};

std::u32string CodePoints(std::string_view utf8) {
  std::u32string points;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* const end = p + utf8.size();
  while (p < end) {
    points += DecodeUtf8(p);
    p += Utf8CharacterLength(*p);
  }
  return points;
}

PageEncoding Labelled(std::string_view label) {
  const std::optional<PageEncoding> encoding = EncodingForLabel(label);
  EXPECT_TRUE(encoding.has_value()) << label;
  return encoding.value_or(PageEncoding{});
}

// What the decoder makes of the bytes of one pointer: its code point, or 0 when it finds them
// invalid (U+FFFD, after which an ASCII byte given back may follow, but nothing else).
char32_t PointOf(const PageEncoding& encoding, const std::string& bytes) {
  const auto decoder = MakeDecoder(encoding);
  testing::CollectingSink sink;
  decoder->Decode(bytes, sink);
  decoder->Finish(sink);
  const std::u32string points = CodePoints(sink.text);
  if (!decoder->Replaced() && points.size() == 1) return points[0];
  const bool error = decoder->Replaced() && !points.empty() && points[0] == kReplacementCharacter &&
                     (points.size() == 1 || (points.size() == 2 && points[1] < 0x80));
  EXPECT_TRUE(error) << "pointer bytes give " << points.size() << " characters";
  return 0;
}

// Decodes every pointer of the index, row by row, through `bytes_of` (the bytes of a pointer),
// and compares each row with the generator's digest of it. `special` may take a pointer that
// the decoder does not read from the index (true), after checking what it gives; the index has
// no code point there.
void CheckEveryPointer(const PageEncoding& encoding, std::string_view index, std::size_t row,
                       std::size_t pointers,
                       const std::function<std::string(std::size_t)>& bytes_of,
                       const std::function<bool(std::size_t, const std::string&)>& special = {}) {
  const IndexDigests& digests = DigestsOf(index);
  const std::size_t rows = (pointers + row - 1) / row;
  ASSERT_LE(rows, digests.rows.size());
  for (std::size_t r = 0; r < rows; ++r) {
    Digest digest;
    for (std::size_t pointer = r * row; pointer < (r + 1) * row && pointer < pointers; ++pointer) {
      const std::string bytes = bytes_of(pointer);
      digest.Add(special && special(pointer, bytes) ? 0 : PointOf(encoding, bytes));
    }
    EXPECT_EQ(digest.value(), digests.rows[r]) << index << ", pointers from " << r * row;
  }
}

std::string Bytes(std::initializer_list<std::size_t> bytes) {
  std::string s;
  for (const std::size_t b : bytes) s += static_cast<char>(b);
  return s;
}

TEST(EncodingIndexesTest, EverySingleByteEncodingByteByByte) {
  for (const char* name :
       {"IBM866",       "ISO-8859-2",    "ISO-8859-3",   "ISO-8859-4",   "ISO-8859-5",
        "ISO-8859-6",   "ISO-8859-7",    "ISO-8859-8",   "ISO-8859-10",  "ISO-8859-13",
        "ISO-8859-14",  "ISO-8859-15",   "ISO-8859-16",  "KOI8-R",       "KOI8-U",
        "macintosh",    "windows-874",   "windows-1250", "windows-1251", "windows-1252",
        "windows-1253", "windows-1254",  "windows-1255", "windows-1256", "windows-1257",
        "windows-1258", "x-mac-cyrillic"}) {
    SCOPED_TRACE(name);
    const PageEncoding encoding = Labelled(name);
    for (std::size_t b = 0; b < 0x80; ++b) EXPECT_EQ(PointOf(encoding, Bytes({b})), b);
    CheckEveryPointer(encoding, name, 128, 128, [](std::size_t p) { return Bytes({0x80 + p}); });
  }
}

TEST(EncodingIndexesTest, Windows1252AsNumericReferencesReadIt) {
  for (std::size_t b = 0x80; b < 0x100; ++b) {
    EXPECT_EQ(Windows1252High(static_cast<unsigned char>(b)),
              PointOf(Labelled("windows-1252"), Bytes({b})))
        << b;
  }
}

TEST(EncodingIndexesTest, XUserDefined) {
  for (std::size_t b = 0; b < 0x100; ++b) {
    EXPECT_EQ(PointOf(Labelled("x-user-defined"), Bytes({b})), b < 0x80 ? b : 0xF780 + b - 0x80);
  }
}

std::string Gb18030TwoBytes(std::size_t pointer) {
  const std::size_t trail = pointer % 190;
  return Bytes({pointer / 190 + 0x81, trail < 0x3F ? trail + 0x40 : trail + 0x41});
}

TEST(EncodingIndexesTest, Gb18030AndGbkTwoBytes) {
  for (const char* label : {"gb18030", "gbk"}) {
    SCOPED_TRACE(label);
    CheckEveryPointer(Labelled(label), "gb18030", 190, 23940, Gb18030TwoBytes);
  }
}

TEST(EncodingIndexesTest, Gb18030FourBytes) {
  const auto bytes_of = [](std::size_t p) {
    return Bytes({p / 12600 + 0x81, p / 1260 % 10 + 0x30, p / 10 % 126 + 0x81, p % 10 + 0x30});
  };
  CheckEveryPointer(Labelled("gb18030"), "gb18030-ranges", 1260, 39420, bytes_of);
  // Beyond U+FFFF: pointers 189000 (U+10000) to 1237575 (U+10FFFF).
  for (const std::size_t pointer : {189000u, 189001u, 500000u, 1237575u}) {
    EXPECT_EQ(PointOf(Labelled("gbk"), bytes_of(pointer)), 0x10000 + pointer - 189000);
  }
  EXPECT_EQ(PointOf(Labelled("gb18030"), bytes_of(1237576)), 0u);
}

TEST(EncodingIndexesTest, Big5) {
  const auto bytes_of = [](std::size_t pointer) {
    const std::size_t trail = pointer % 157;
    return Bytes({pointer / 157 + 0x81, trail < 0x3F ? trail + 0x40 : trail + 0x62});
  };
  // The four pointers of a letter with a combining mark, which the index leaves out.
  const auto pair = [](std::size_t pointer, const std::string& bytes) {
    if (pointer != 1133 && pointer != 1135 && pointer != 1164 && pointer != 1166) return false;
    EXPECT_EQ(CodePoints(testing::DecodeSplit(Labelled("big5"), bytes, 2)).size(), 2u);
    return true;
  };
  CheckEveryPointer(Labelled("big5"), "big5", 157, 19782, bytes_of, pair);
}

std::string EucPair(std::size_t pointer) {
  return Bytes({pointer / 94 + 0xA1, pointer % 94 + 0xA1});
}

// EUC-JP and ISO-2022-JP reach the 94 by 94 pointers of JIS X 0208, Shift_JIS all of them.
TEST(EncodingIndexesTest, Jis0208) {
  CheckEveryPointer(Labelled("euc-jp"), "jis0208", 94, 94 * 94, EucPair);
  CheckEveryPointer(Labelled("iso-2022-jp"), "jis0208", 94, 94 * 94, [](std::size_t p) {
    std::string bytes = "\x1B$B";
    bytes += Bytes({p / 94 + 0x21, p % 94 + 0x21});
    return bytes;
  });
  const auto shift_jis = [](std::size_t pointer) {
    const std::size_t lead = pointer / 188, trail = pointer % 188;
    return Bytes(
        {lead < 0x1F ? lead + 0x81 : lead + 0xC1, trail < 0x3F ? trail + 0x40 : trail + 0x41});
  };
  // Pointers 8836 to 10715 are the user-defined area, read as private-use characters.
  const auto user_defined = [](std::size_t pointer, const std::string& bytes) {
    if (pointer < 8836 || pointer > 10715) return false;
    EXPECT_EQ(PointOf(Labelled("shift_jis"), bytes), 0xE000 + pointer - 8836);
    return true;
  };
  CheckEveryPointer(Labelled("shift_jis"), "jis0208", 94, 11104, shift_jis, user_defined);
}

TEST(EncodingIndexesTest, Jis0212) {
  CheckEveryPointer(Labelled("euc-jp"), "jis0212", 94, 7211, [](std::size_t pointer) {
    std::string bytes = "\x8F";
    bytes += EucPair(pointer);
    return bytes;
  });
}

TEST(EncodingIndexesTest, EucKr) {
  CheckEveryPointer(Labelled("euc-kr"), "euc-kr", 190, 23750, [](std::size_t pointer) {
    return Bytes({pointer / 190 + 0x81, pointer % 190 + 0x41});
  });
}

}  // namespace
}  // namespace velmorin::text
