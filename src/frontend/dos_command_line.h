#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "frontend/run_settings.h"

namespace velmorin::frontend {

// The DOS command line: the command tail as the program reads it, its parameters, the loop that
// takes them into the run's settings, and the naming rules for the files they name.

// -- The tail and its parameters

// The command tail as the program reads it: leading spaces removed, cut at the first carriage
// return or zero byte, letters a-z turned into A-Z. So every name reaches the program in upper
// case.
std::string NormaliseCommandTail(std::string_view raw_tail);

// The normalised tail without leading and trailing spaces; the parameters are split from it.
// Only the space counts here: a tab is an ordinary byte.
std::string_view TrimmedTail(std::string_view normalised_tail);

// The number of parameters in the command tail (normalised; it is trimmed here). Each run of
// adjacent spaces and slashes starts one more parameter: "A  B" has 2, "A/NC" has 2, "/NC/C"
// has 3 (the first one empty). An empty tail has none.
std::size_t ParameterCount(std::string_view tail);

// Every parameter of the command tail (normalised; it is trimmed here), in one pass and in
// order, ParameterCount(tail) of them: split at each run of spaces and slashes. A switch keeps
// its "/" ("A.HTM/NC" gives "A.HTM", then "/NC"); a tail that begins with "/" gives an empty
// first parameter ("/NC/C" gives "", "/NC", "/C"); a "/" followed by a space or another "/" is
// the parameter "/" on its own, and what follows up to the next run belongs to none ("A//B"
// gives "A", "/"). Reading each parameter by walking the tail anew would take hours on the
// longest tail the system allows (some 2 MB, a million parameters); this takes time in
// proportion to the tail.
std::vector<std::string> ParameterList(std::string_view tail);

// -- The parameter loop

// Takes every parameter of the normalised command tail in order into `settings`: the centre
// switches (/NC, /NOCENTER, /C, /CENTER in any case; the last one wins), then the first three
// other parameters into the open slots HTML file name, text file name and characters per line
// (a value that reads as 0 leaves that slot open). Slots already filled stay as they are.
// A help request ("/?", "/H", "?") shows the help screen and an unknown switch is reported;
// both end the run by throwing ProgramEnd, and later parameters are not looked at.
void ReadParameters(std::string_view normalised_tail, RunSettings& settings,
                    console::Console& console);

// The decimal number `text` begins with (optional sign, digits, optional point and digits,
// optional exponent), read up to the first byte that cannot continue it and rounded to single
// precision: "70ABC" gives 70, "1E2" 100, "-.5" -0.5. Text that does not begin with such a
// number gives 0; so do hexadecimal and "INF"/"NAN" spellings, which are not decimal numbers.
// Independent of the locale. A number beyond the float range gives +/-infinity, one too small
// for it gives +/-0.
float LeadingDecimal(std::string_view text);

// -- Naming rules

// The extension of a file name, from its last "." to the end ("PAGE.HTM" gives ".HTM",
// "PAGE." gives "."); empty when the last name component holds no "." ("C:\WEB.V2\PAGE").
std::string FileExtension(std::string_view name);

// Appends ".HTM" (upper case, whatever the name's case) when the name has no extension.
void ApplyHtmExtension(std::string& html_name);

// The text file name proposed for an HTML file: the part before its last "." in upper case,
// then ".TXT" ("page.htm" gives "PAGE.TXT", "A.B.HTM" gives "A.B.TXT"). A name without any "."
// is taken whole.
std::string DefaultTextFileName(std::string_view html_name);

}  // namespace velmorin::frontend
