#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmorin::frontend {

// Whether a byte separates the directories of a name on this system.
using SeparatorTest = bool (*)(char);

// The text file of a page among several: the page's name with its extension ".htm" or
// ".html" (in any case) replaced by ".txt", or ".txt" added to any other name; beside the page,
// or with `directory` its last component goes there instead.
std::string TextFileNameFor(std::string_view page, const std::optional<std::string>& directory,
                            SeparatorTest is_separator);

}  // namespace velmorin::frontend
