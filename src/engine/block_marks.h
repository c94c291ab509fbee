#pragma once

#include <cstddef>
#include <cstdint>

namespace velmorin::engine {

// Which bytes of a block of 64 end a run in each mark-up state (see stop_bytes.h): bit i
// stands for byte i. Marking a block once and then hopping from mark to mark costs a few
// instructions per run instead of a test per byte, and no hard-to-predict branch at the end
// of each run.
struct BlockMarks {
  static constexpr std::size_t kSize = 64;
};

// Marks `count` blocks from p, all of whose bytes must be readable: block i's tag stops go to
// tag_stops[i] and its text stops, those of `Stops` (a TextStops of stop_bytes.h), to
// text_stops[i]. Done by the fastest kernel the processor has (block_marks_kernels.h), chosen
// once. Built for DefaultTextStops and UnicodeTextStops.
template <class Stops>
void MarkBlocks(const unsigned char* p, std::size_t count, std::uint64_t* tag_stops,
                std::uint64_t* text_stops);

}  // namespace velmorin::engine
