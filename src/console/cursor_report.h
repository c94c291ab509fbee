#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "console/byte_writer.h"
#include "console/key_source.h"
#include "console/terminal_screen.h"

namespace velmorin::console {

// How long the terminal is given to say where its cursor is.
inline constexpr std::chrono::milliseconds kCursorReportWait{200};

// Asks the terminal where its cursor is: sends CSI 6n (Device Status Report) and waits at most
// `wait` for the reply, CSI row ; column R. Bytes that arrive meanwhile and are not the reply,
// keys typed ahead, are appended to `other` in order, so that no key is lost. Empty when no
// reply came in time (a terminal that does not answer) or the input ended.
std::optional<CursorPosition> AskCursorPosition(ByteWriter& output, KeySource& input,
                                                std::chrono::milliseconds wait, std::string& other);

// Removes the first cursor position report from `bytes` and returns it; empty, with `bytes`
// unchanged, when they hold none.
std::optional<CursorPosition> TakeCursorReport(std::string& bytes);

}  // namespace velmorin::console
