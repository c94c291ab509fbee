#pragma once

namespace velmorin::platform {

// The processors this process may run on: those of the machine
// (std::thread::hardware_concurrency), or fewer where its affinity allows fewer (taskset, a
// container's share). At least 1.
unsigned UsableCores();

}  // namespace velmorin::platform
