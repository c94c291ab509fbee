#pragma once

#include <string>
#include <string_view>

namespace velmorin::frontend {

// The extension of a file name, from its last "." to the end ("PAGE.HTM" gives ".HTM",
// "PAGE." gives "."); empty when the last name component holds no "." ("C:\WEB.V2\PAGE").
std::string FileExtension(std::string_view name);

}  // namespace velmorin::frontend
