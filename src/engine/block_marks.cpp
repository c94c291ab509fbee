/*
 * Settles on one marking kernel per process and passes every MarkBlocks call to it. The choice
 * walks a table ordered from slowest to fastest, and function-local statics keep both the chosen
 * entry and its function pointer.
 */
#include "engine/block_marks.h"

#include <cstdlib>

#include "engine/block_marks_kernels.h"

namespace velmorin::engine {
namespace {

bool Always() {
  return true;
}

#if defined(VELMORIN_X86_KERNELS)
bool HasAvx2() {
  return __builtin_cpu_supports("avx2") != 0;
}

constexpr BlockMarker kMarkers[] = {
    {"portable", &MarkBlocksPortable, &Always},
    {"sse2", &MarkBlocksSse2, &Always},  // part of every x86-64 processor
    {"avx2", &MarkBlocksAvx2, &HasAvx2},
};
#else
constexpr BlockMarker kMarkers[] = {
    {"portable", &MarkBlocksPortable, &Always},
};
#endif

const BlockMarker& Choose() {
  const char* const asked = std::getenv(kKernelVariable);
  const BlockMarker* chosen = nullptr;
  for (const BlockMarker& marker : kMarkers) {
    if (!marker.available()) continue;
    if (asked != nullptr && marker.name == asked) return marker;
    // Later entries overwrite earlier ones, so table order is the ranking. A requested name that
    // is unknown or cannot run here also ends with the last available entry.
    chosen = &marker;
  }
  return *chosen;  // the portable kernel at least
}

}  // namespace

std::span<const BlockMarker> BlockMarkers() {
  return kMarkers;
}

const BlockMarker& ChosenBlockMarker() {
  static const BlockMarker& chosen = Choose();
  return chosen;
}

void MarkBlocks(const unsigned char* p, std::size_t count, std::uint64_t* tag_stops,
                std::uint64_t* text_stops) {
  // Set on the first call: changing the environment variable afterwards has no effect.
  static const MarkBlocksKernel mark = ChosenBlockMarker().mark;
  mark(p, count, tag_stops, text_stops);
}

}  // namespace velmorin::engine
