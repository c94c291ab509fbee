#pragma once

#include <string>
#include <string_view>

namespace velmorin::frontend {

// Appends ".HTM" (upper case, whatever the name's case) when the name has no extension.
void ApplyHtmExtension(std::string& html_name);

// The text file name proposed for an HTML file: the part before its last "." in upper case,
// then ".TXT" ("page.htm" gives "PAGE.TXT", "A.B.HTM" gives "A.B.TXT"). A name without any "."
// is taken whole.
std::string DefaultTextFileName(std::string_view html_name);

}  // namespace velmorin::frontend
