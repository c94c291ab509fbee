#pragma once

#include <cstdint>
#include <cstring>

#include "text/decoded_text_writer.h"
#include "text/text_decoder.h"

namespace velmorin::text {

// A decoder made of an encoding's state machine, which takes one byte at a time:
//   void Byte(unsigned char b, DecodedTextWriter& out);  // bytes it gives back are taken again
//   void End(DecodedTextWriter& out);                      // the end of the page
//   bool AsciiAsIs() const;  // true while a run of ASCII bytes would be written unchanged
// Runs of ASCII (the mark-up of most pages) are copied eight bytes at a time.
template <typename Machine>
class MultiByteDecoder final : public TextDecoder {
 public:
  void Decode(std::string_view bytes, DecodedTextSink& out) override {
    writer_.Begin(bytes.size());
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (p < end) {
      if (end - p >= 8 && machine_.AsciiAsIs()) {
        const char* const run = p;
        while (end - p >= 8 && AsciiWord(p)) p += 8;
        if (p != run) {
          writer_.Bytes(run, static_cast<std::size_t>(p - run));
          continue;
        }
      }
      writer_.Reserve();
      machine_.Byte(static_cast<unsigned char>(*p++), writer_);
    }
    Done(out);
  }

  void Finish(DecodedTextSink& out) override {
    writer_.Begin(0);
    machine_.End(writer_);
    Done(out);
  }

 private:
  static bool AsciiWord(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    return (word & 0x8080808080808080ull) == 0;
  }

  void Done(DecodedTextSink& out) {
    if (writer_.Replaced()) replaced_ = true;
    writer_.HandOn(out);
  }

  Machine machine_;
  DecodedTextWriter writer_;
};

}  // namespace velmorin::text
