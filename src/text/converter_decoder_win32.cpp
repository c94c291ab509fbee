#include <windows.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "text/converter_decoder.h"
#include "text/utf8.h"

namespace velmorin::text {
namespace {

struct CodePageOf {
  std::string_view converter_name;
  UINT code_page;
};

// Windows has no iconv: the encodings named for the converter (encoding_labels.cpp) are read
// by MultiByteToWideChar in the code page of each. ISO-8859-10, -14, -16 and ISO-2022-JP have
// none it reads, so a page in one of them is taken as a label nobody knows (the guess).
// Big5 is code page 950, without the Hong Kong characters; EUC-JP is 20932, whose characters
// are two bytes long (the three-byte ones of JIS X 0212 become U+FFFD).
constexpr CodePageOf kCodePages[] = {
    {"IBM866", 866},
    {"ISO-8859-2", 28592},
    {"ISO-8859-3", 28593},
    {"ISO-8859-4", 28594},
    {"ISO-8859-5", 28595},
    {"ISO-8859-6", 28596},
    {"ISO-8859-7", 28597},
    {"ISO-8859-8", 28598},
    {"ISO-8859-13", 28603},
    {"ISO-8859-15", 28605},
    {"KOI8-R", 20866},
    {"KOI8-U", 21866},
    {"MACINTOSH", 10000},
    {"WINDOWS-874", 874},
    {"CP1250", 1250},
    {"CP1251", 1251},
    {"CP1253", 1253},
    {"CP1254", 1254},
    {"CP1255", 1255},
    {"CP1256", 1256},
    {"CP1257", 1257},
    {"CP1258", 1258},
    // The C library's MAC-CYRILLIC is the Ukrainian form (Ґ and ґ at 0xA2 and 0xB6).
    {"MAC-CYRILLIC", 10017},
    {"GBK", 936},
    {"GB18030", 54936},
    {"BIG5-HKSCS", 950},
    {"EUC-JP", 20932},
    {"WINDOWS-31J", 932},
    {"CP949", 949},
};

constexpr UINT kGb18030 = 54936;
// Where GB18030's code page is missing (Wine 8), GBK's reads its two-byte characters.
constexpr UINT kGbk = 936;

// A code page into UTF-8. The code page's converter keeps no state between calls, so the
// decoder cuts the bytes at whole characters: a character cut by the end of a piece (at most
// three bytes) waits for the next one. A character the code page does not hold becomes U+FFFD
// and only its first byte is skipped, as the C library's converter does.
class CodePageDecoder : public TextDecoder {
 public:
  // `gb18030`: GB18030 read through `code_page`, its four-byte characters cut as such.
  CodePageDecoder(UINT code_page, const CPINFO& info, bool gb18030)
      : code_page_(code_page), single_byte_(info.MaxCharSize == 1 && !gb18030), gb18030_(gb18030) {
    // LeadByte holds pairs of first and last lead byte, ended by a pair of zeros.
    for (std::size_t i = 0; i + 1 < MAX_LEADBYTES && info.LeadByte[i] != 0; i += 2) {
      for (unsigned b = info.LeadByte[i]; b <= info.LeadByte[i + 1]; ++b) lead_byte_[b] = true;
    }
  }

  void Decode(std::string_view bytes, DecodedTextSink& out) override {
    decoded_.clear();
    if (carried_.empty()) {
      const std::size_t left = Convert(bytes);
      carried_.assign(bytes.substr(bytes.size() - left));
    } else {
      std::string joined = carried_;
      joined.append(bytes);
      const std::size_t left = Convert(joined);
      carried_ = joined.substr(joined.size() - left);
    }
    if (!decoded_.empty()) out.Append(decoded_);
  }

  void Finish(DecodedTextSink& out) override {
    if (carried_.empty()) return;
    carried_.clear();
    replaced_ = true;
    decoded_.clear();
    AppendUtf8(decoded_, kReplacementCharacter);
    out.Append(decoded_);
  }

 private:
  // Bytes handed to the code page's converter at once.
  static constexpr std::size_t kRunBytes = 64 * 1024;

  // Converts into decoded_; returns how many bytes at the end are a character cut short.
  std::size_t Convert(std::string_view bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
      const std::size_t end = EndOfRun(bytes, at);
      if (end == at) return bytes.size() - at;
      if (AppendConverted(bytes.substr(at, end - at))) {
        at = end;
        continue;
      }
      // Some character of the run is not valid: the run character by character.
      while (at < end) {
        const std::size_t length = CharacterLength(bytes, at);
        if (at + length > bytes.size()) return bytes.size() - at;
        if (AppendConverted(bytes.substr(at, length))) {
          at += length;
        } else {
          replaced_ = true;
          AppendUtf8(decoded_, kReplacementCharacter);
          // GBK's code page has no four-byte characters: such a character is one U+FFFD.
          at += gb18030_ && code_page_ == kGbk && length == 4 ? 4 : 1;
        }
      }
    }
    return 0;
  }

  // The end of the whole characters from `at` on, at most about kRunBytes of them.
  std::size_t EndOfRun(std::string_view bytes, std::size_t at) const {
    if (single_byte_) return (std::min)(bytes.size(), at + kRunBytes);  // (): windows.h's min macro
    const std::size_t start = at;
    while (at < bytes.size() && at - start < kRunBytes) {
      const std::size_t length = CharacterLength(bytes, at);
      if (at + length > bytes.size()) break;
      at += length;
    }
    return at;
  }

  // The length of the character whose first byte is at `at`; beyond the end of `bytes` when
  // it is cut short. A lead byte always counts as the first of two (or, in GB18030, of four
  // when a digit follows it), valid or not.
  std::size_t CharacterLength(std::string_view bytes, std::size_t at) const {
    if (single_byte_) return 1;
    const auto first = static_cast<unsigned char>(bytes[at]);
    if (gb18030_) {
      if (first < 0x81 || first == 0xFF) return 1;
      if (at + 1 == bytes.size()) return 2;
      const auto second = static_cast<unsigned char>(bytes[at + 1]);
      return second >= '0' && second <= '9' ? 4 : 2;
    }
    return lead_byte_[first] ? 2 : 1;
  }

  // Appends whole characters as UTF-8; false, with nothing appended, if one is not valid.
  bool AppendConverted(std::string_view run) {
    // A byte gives at most one UTF-16 unit (a four-byte GB18030 character two).
    wide_.resize(run.size());
    const int units = MultiByteToWideChar(code_page_, MB_ERR_INVALID_CHARS, run.data(),
                                          static_cast<int>(run.size()), wide_.data(),
                                          static_cast<int>(wide_.size()));
    if (units <= 0) return false;
    // A UTF-16 unit gives at most three bytes of UTF-8 (a surrogate pair four).
    const std::size_t before = decoded_.size();
    decoded_.resize(before + 3 * static_cast<std::size_t>(units));
    const int written =
        WideCharToMultiByte(CP_UTF8, 0, wide_.data(), units, decoded_.data() + before,
                            static_cast<int>(decoded_.size() - before), nullptr, nullptr);
    decoded_.resize(before + static_cast<std::size_t>(written > 0 ? written : 0));
    return written > 0;
  }

  UINT code_page_;
  bool single_byte_;
  bool gb18030_;
  std::array<bool, 256> lead_byte_{};
  std::string carried_;
  std::string decoded_;
  std::wstring wide_;
};

}  // namespace

std::unique_ptr<TextDecoder> MakeConverterDecoder(const std::string& name) {
  for (const CodePageOf& entry : kCodePages) {
    if (entry.converter_name != name) continue;
    const bool gb18030 = entry.code_page == kGb18030;
    UINT code_page = entry.code_page;
    if (gb18030 && !IsValidCodePage(code_page)) code_page = kGbk;
    CPINFO info;
    // A code page this Windows does not have installed is as an encoding it does not know.
    if (!IsValidCodePage(code_page) || !GetCPInfo(code_page, &info)) return nullptr;
    return std::make_unique<CodePageDecoder>(code_page, info, gb18030);
  }
  return nullptr;
}

}  // namespace velmorin::text
