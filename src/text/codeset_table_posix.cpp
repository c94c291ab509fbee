#include <iconv.h>

#include <cerrno>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "text/codeset_table.h"
#include "text/cp437.h"

namespace velmorin::text {
namespace {

constexpr unsigned char kFirstNonAscii = 0x80;
constexpr unsigned char kDelete = 0x7F;
// The no-break space: blank wherever it is shown, so a codeset without it shows a space. The
// entry field fills its empty columns with it; a stand-in there would pass for a typed "?".
constexpr unsigned char kNoBreakSpace = 0xFF;

// One conversion, from the initial state; empty when `from` cannot be converted whole.
class Converter {
 public:
  Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
  ~Converter() {
    if (Usable()) iconv_close(handle_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // iconv_open tells a failure by (iconv_t)-1.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  bool Usable() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

  std::optional<std::string> Convert(std::string_view from) const {
    // Puts the handle back in its initial state, so a conversion that failed midway leaves nothing
    // behind for the next byte.
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    std::string in(from);
    char out[16];
    char* in_at = in.data();
    std::size_t in_left = in.size();
    char* out_at = out;
    std::size_t out_left = sizeof out;
    // The second call, without input, writes what a stateful codeset needs to return to its
    // initial state, so each result stands alone. Output that does not fit in the 16 bytes fails
    // the conversion instead of being cut.
    if (iconv(handle_, &in_at, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1) ||
        in_left != 0 ||
        iconv(handle_, nullptr, nullptr, &out_at, &out_left) == static_cast<std::size_t>(-1)) {
      return std::nullopt;
    }
    return std::string(out, static_cast<std::size_t>(out_at - out));
  }

 private:
  iconv_t handle_;
};

bool IsPrintableAscii(unsigned char b) {
  return b >= 0x20 && b < kDelete;
}

std::optional<unsigned char> SingleCp437Byte(const std::string& utf8) {
  const std::string cp437 = Utf8ToCp437(utf8);
  // Utf8ToCp437 drops what code page 437 lacks, so such a character leaves size 0.
  if (cp437.size() != 1) return std::nullopt;
  return static_cast<unsigned char>(cp437[0]);
}

}  // namespace

CodesetTable::CodesetTable(const std::string& codeset) {
  const Converter to_codeset(codeset.c_str(), "UTF-8");
  const Converter from_codeset("UTF-8", codeset.c_str());
  for (std::size_t i = 0; i < shown_.size(); ++i) {
    const auto b = static_cast<unsigned char>(i);
    if (IsPrintableAscii(b)) {
      shown_[i] = std::string(1, static_cast<char>(b));
    } else if (b == 0) {
      shown_[i] = " ";
    } else {
      // Control glyphs are not ASCII, so they never come out as the control byte itself.
      const std::optional<std::string> shown =
          to_codeset.Usable()
              ? to_codeset.Convert(Cp437ToUtf8(std::string(1, static_cast<char>(b))))
              : std::nullopt;
      const char missing = b == kNoBreakSpace ? ' ' : kStandIn;
      shown_[i] = shown && !shown->empty() ? *shown : std::string(1, missing);
    }
    if (b < kFirstNonAscii) {
      cp437_of_[i] = b;
    } else if (from_codeset.Usable()) {
      const std::optional<std::string> utf8 =
          from_codeset.Convert(std::string(1, static_cast<char>(b)));
      if (utf8) cp437_of_[i] = SingleCp437Byte(*utf8);
    }
  }
}

}  // namespace velmorin::text
