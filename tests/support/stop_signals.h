#pragma once

#include <array>
#include <csignal>

namespace velmorin::testing {

// The signals that ask a run to stop: Ctrl+C and the system's termination requests. Windows'
// C runtime knows no hang-up.
#ifdef SIGHUP
inline constexpr std::array kStopSignals = {SIGINT, SIGTERM, SIGHUP};
#else
inline constexpr std::array kStopSignals = {SIGINT, SIGTERM};
#endif

}  // namespace velmorin::testing
