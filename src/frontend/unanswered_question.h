#pragma once

#include <string>
#include <string_view>

namespace velmorin::frontend {

// A question that met the end of a keyboard that is not one (standard input no terminal, and
// ended) stops the run as Esc does; one line on standard error then tells a script which
// question went unanswered and why. The screen rows stay as they are.

// The line for a question about `missing` ("no HTML file given", "width 20 is below 30"),
// which the keyboard would have answered by `asking` ("ask for one").
std::string UnansweredNote(std::string_view missing, std::string_view asking);

// Writes the note when standard input has ended.
void NoteIfUnanswerable(std::string_view missing, std::string_view asking);

// How a width from the command line reads in the note: as short as it can be written.
std::string WidthAsGiven(float width);

}  // namespace velmorin::frontend
