#pragma once

#include <string_view>

namespace velmorin::platform {

// Standard error, for the filter's messages and progress and the one-line notes of a run
// that no keyboard can answer.

bool StandardErrorIsTerminal();
// Writes all of `text` (UTF-8 on Windows, the system's bytes elsewhere); a failure is dropped,
// as there is nowhere left to report it.
void WriteStandardError(std::string_view text) noexcept;

// Standard input is no terminal and has ended: a question read from it can get no answer.
bool StandardInputHasEnded();

}  // namespace velmorin::platform
