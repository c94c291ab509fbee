#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velmorin::frontend {

// The filter command line: `velmorin [OPTION]... [FILE]...`, read with getopt_long's
// conventions (options and names in any order, bundled short options, a value attached or
// in the next argument, long options by any unambiguous beginning, "--" ending the options,
// a lone "-" a name). The parser is this program's own, so that Linux and Windows read a
// command line alike. Below it, the naming rule for the text file of each page it names.

// Whether the command line is the filter's rather than the DOS one: some argument is a lone
// "-", or begins with "--", or with "-" and an ASCII letter. ("-5", a negative width, stays
// DOS.)
bool IsFilterCommandLine(const std::vector<std::string>& arguments);

struct FilterOptions {
  std::vector<std::string> files;  // as given; "-" is standard input
  std::optional<std::string> output;
  float width = 70.0f;
  bool centre = false;
  bool unicode = false;
  bool readable = false;
  bool links = false;  // turns readable on too
  std::optional<std::string> directory;
  std::optional<std::string> files_from;
  bool force = false;
  bool quiet = false;
  bool help = false;
  bool version = false;
};

// What is wrong with the command line, as the one line after "velmorin: ".
struct UsageError {
  std::string message;
};

std::variant<FilterOptions, UsageError> ParseFilterOptions(
    const std::vector<std::string>& arguments);

// The text of --help, every line ended.
std::string FilterHelpText();

// Whether a byte separates the directories of a name on this system.
using SeparatorTest = bool (*)(char);

// The text file of a page among several: the page's name with its extension ".htm" or
// ".html" (in any case) replaced by ".txt", or ".txt" added to any other name; beside the page,
// or with `directory` its last component goes there instead.
std::string TextFileNameFor(std::string_view page, const std::optional<std::string>& directory,
                            SeparatorTest is_separator);

}  // namespace velmorin::frontend
