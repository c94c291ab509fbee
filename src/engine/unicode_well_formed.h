#pragma once

#include <cstdint>
#include <string_view>

namespace velmorin::engine {

// Whether bytes fed in pieces are well-formed UTF-8: exactly when a UTF-8 decoder replaces
// nothing (text::Utf8Decoder's Replaced() after Finish). The whole page may have to be looked
// at before its conversion begins, so this looks at ASCII eight bytes at a time and decodes
// nothing.
class WellFormedUtf8 {
 public:
  // Takes the next piece; false once a byte that cannot be there was seen.
  bool Feed(std::string_view bytes);
  // Whether all of it was well formed, no sequence left unfinished.
  bool Finish() const { return well_formed_ && needed_ == 0; }

 private:
  bool well_formed_ = true;
  unsigned needed_ = 0;  // continuation bytes still to come
  // The range of the next continuation byte (narrower after E0, ED, F0 and F4).
  unsigned char lower_ = 0x80;
  unsigned char upper_ = 0xBF;
};

}  // namespace velmorin::engine
