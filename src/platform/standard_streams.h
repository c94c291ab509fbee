#pragma once

namespace velmorin::platform {

// Opens every one of standard input, output and error that the process was started without
// on the null device. Called first thing, before any file is opened: otherwise the HTML file
// could take descriptor 0 and be read as keys, or the text file descriptor 1 and receive the
// screen. A closed standard input thus reads as an ended keyboard.
void OpenClosedStandardStreams();

}  // namespace velmorin::platform
