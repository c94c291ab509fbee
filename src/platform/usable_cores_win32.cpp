#include <windows.h>

#include <algorithm>
#include <bit>
#include <thread>

#include "platform/usable_cores.h"

namespace velmorin::platform {

unsigned UsableCores() {
  unsigned cores = std::max(std::thread::hardware_concurrency(), 1u);
  DWORD_PTR allowed = 0;
  DWORD_PTR system = 0;
  // The mask covers this process's processor group, which is where its threads run.
  if (GetProcessAffinityMask(GetCurrentProcess(), &allowed, &system) && allowed != 0) {
    cores = std::min(cores, static_cast<unsigned>(std::popcount(allowed)));
  }
  return cores;
}

}  // namespace velmorin::platform
