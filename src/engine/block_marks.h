#pragma once

#include <cstddef>
#include <cstdint>

namespace velmorin::engine {

// Which bytes of a block of 64 end a run in each mark-up state: bit i stands for byte i.
// Marking a block once and then hopping from mark to mark costs a few instructions per run
// instead of a test per byte, and no hard-to-predict branch at the end of each run.
struct BlockMarks {
  static constexpr std::size_t kSize = 64;

  // In a tag, and with text off: line feed, "<", ">".
  std::uint64_t tag_stops = 0;
  // In ordinary text, every byte that the translation does not leave as it is among printable
  // ASCII: control bytes, DEL, bytes from 0x80 up, "`", "|", and "<", ">", "&".
  std::uint64_t text_stops = 0;
};

}  // namespace velmorin::engine

// MarkBlock(p): the marks of the 64 bytes from p, all of which must be readable.
#if defined(__SSE2__)
#include "engine/block_marks_sse2.h"
#else
#include "engine/block_marks_portable.h"
namespace velmorin::engine {
using portable::MarkBlock;
}
#endif
