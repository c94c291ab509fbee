#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "text/converter_decoder.h"
#include "text/utf8.h"

namespace velmorin::text {
namespace {

// iconv into UTF-8. A byte that cannot begin a character becomes U+FFFD and is skipped; a
// character cut by the end of a piece is kept (a few bytes) for the next one.
class ConverterDecoder : public TextDecoder {
 public:
  explicit ConverterDecoder(iconv_t converter) : converter_(converter) {}
  ~ConverterDecoder() override { iconv_close(converter_); }
  ConverterDecoder(const ConverterDecoder&) = delete;
  ConverterDecoder& operator=(const ConverterDecoder&) = delete;

  void Decode(std::string_view bytes, DecodedTextSink& out) override {
    decoded_.clear();
    std::size_t left;
    if (carried_.empty()) {
      left = Convert(bytes);
      carried_.assign(bytes.substr(bytes.size() - left));
    } else {
      // Rare (encodings of their own, cut characters): the piece joins the cut character.
      std::string joined = carried_;
      joined.append(bytes);
      left = Convert(joined);
      carried_ = joined.substr(joined.size() - left);
    }
    Flush(out);
  }

  void Finish(DecodedTextSink& out) override {
    decoded_.clear();
    if (!carried_.empty()) {
      carried_.clear();
      replaced_ = true;
      AppendUtf8(decoded_, kReplacementCharacter);
    }
    // A stateful encoding may have output of its own to give at the end.
    char room[64];
    char* to = room;
    std::size_t room_left = sizeof room;
    iconv(converter_, nullptr, nullptr, &to, &room_left);
    decoded_.append(room, static_cast<std::size_t>(to - room));
    Flush(out);
  }

 private:
  static constexpr std::size_t kMaxCarried = 16;

  void Flush(DecodedTextSink& out) {
    if (!decoded_.empty()) out.Append(decoded_);
  }

  // Converts into decoded_; returns how many bytes at the end are a character cut short.
  std::size_t Convert(std::string_view bytes) {
    char* in = const_cast<char*>(bytes.data());
    std::size_t in_left = bytes.size();
    char room[4096];
    while (in_left > 0) {
      char* to = room;
      std::size_t room_left = sizeof room;
      const std::size_t result = iconv(converter_, &in, &in_left, &to, &room_left);
      decoded_.append(room, static_cast<std::size_t>(to - room));
      if (result != static_cast<std::size_t>(-1)) continue;
      if (errno == E2BIG) continue;
      if (errno == EINVAL && in_left < kMaxCarried) return in_left;
      // Not valid here (or a cut character too long to be one): one byte becomes U+FFFD.
      replaced_ = true;
      AppendUtf8(decoded_, kReplacementCharacter);
      ++in;
      --in_left;
    }
    return 0;
  }

  iconv_t converter_;
  std::string carried_;
  std::string decoded_;
};

}  // namespace

std::unique_ptr<TextDecoder> MakeConverterDecoder(const std::string& name) {
  const iconv_t converter = iconv_open("UTF-8", name.c_str());
  // iconv_open tells of its failure with the value (iconv_t)-1.
  if (converter == reinterpret_cast<iconv_t>(-1))
    return nullptr;  // NOLINT(performance-no-int-to-ptr)
  return std::make_unique<ConverterDecoder>(converter);
}

}  // namespace velmorin::text
