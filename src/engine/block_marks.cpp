/*
 * Picks one block-marking kernel per stop set and routes calls to it. Choose walks a table of
 * kernels, ChosenBlockMarker keeps its answer for the life of the process, and MarkBlocks calls
 * through the function pointer taken from it.
 */
#include "engine/block_marks.h"

#include <cstdlib>

#include "engine/block_marks_kernels.h"
#include "engine/stop_bytes.h"

namespace velmorin::engine {
namespace {

bool Always() {
  return true;
}

#if defined(VELMORIN_X86_KERNELS)
// Asked at run time, as AVX2 instructions would fault on a processor without them.
bool HasAvx2() {
  return __builtin_cpu_supports("avx2") != 0;
}

// Order matters: Choose keeps the last available entry, so the preferred kernel stands last.
template <class Stops>
constexpr BlockMarker<Stops> kMarkers[] = {
    {"portable", &MarkBlocksPortable<Stops>, &Always},
    {"sse2", &MarkBlocksSse2<Stops>, &Always},  // part of every x86-64 processor
    {"avx2", &MarkBlocksAvx2<Stops>, &HasAvx2},
};
#else
template <class Stops>
constexpr BlockMarker<Stops> kMarkers[] = {
    {"portable", &MarkBlocksPortable<Stops>, &Always},
};
#endif

template <class Stops>
const BlockMarker<Stops>& Choose() {
  const char* const asked = std::getenv(kKernelVariable);
  const BlockMarker<Stops>* chosen = nullptr;
  for (const BlockMarker<Stops>& marker : kMarkers<Stops>) {
    if (!marker.available()) continue;
    // A name counts only if its kernel is available: "avx2" asked for on a processor without it
    // matches nothing, and sse2 is chosen.
    if (asked != nullptr && marker.name == asked) return marker;
    chosen = &marker;
  }
  return *chosen;  // the portable kernel at least
}

}  // namespace

template <class Stops>
std::span<const BlockMarker<Stops>> BlockMarkers() {
  return kMarkers<Stops>;
}

template <class Stops>
const BlockMarker<Stops>& ChosenBlockMarker() {
  // Initialised once, even with several threads; later changes of the variable have no effect.
  static const BlockMarker<Stops>& chosen = Choose<Stops>();
  return chosen;
}

template <class Stops>
void MarkBlocks(const unsigned char* p, std::size_t count, std::uint64_t* tag_stops,
                std::uint64_t* text_stops) {
  static const MarkBlocksKernel mark = ChosenBlockMarker<Stops>().mark;
  mark(p, count, tag_stops, text_stops);
}

// The templates are defined in this source file, so another stop set needs its own instantiations
// here to link.
template std::span<const BlockMarker<DefaultTextStops>> BlockMarkers();
template std::span<const BlockMarker<UnicodeTextStops>> BlockMarkers();
template const BlockMarker<DefaultTextStops>& ChosenBlockMarker();
template const BlockMarker<UnicodeTextStops>& ChosenBlockMarker();
template void MarkBlocks<DefaultTextStops>(const unsigned char*, std::size_t, std::uint64_t*,
                                           std::uint64_t*);
template void MarkBlocks<UnicodeTextStops>(const unsigned char*, std::size_t, std::uint64_t*,
                                           std::uint64_t*);

}  // namespace velmorin::engine
