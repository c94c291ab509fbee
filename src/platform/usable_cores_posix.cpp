/*
 * Takes the smaller of the hardware thread count and the affinity mask's count; if the mask can't
 * be read, the hardware count stands.
 */
#include <sched.h>

#include <algorithm>
#include <thread>

#include "platform/usable_cores.h"

namespace velmorin::platform {

unsigned UsableCores() {
  unsigned cores = std::max(std::thread::hardware_concurrency(), 1u);
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    cores = std::min(cores, static_cast<unsigned>(std::max(CPU_COUNT(&allowed), 1)));
  }
  return cores;
}

}  // namespace velmorin::platform
