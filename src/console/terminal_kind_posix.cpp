#include <cstdlib>
#include <string>
#include <string_view>

#include "console/terminal_kind.h"
#include "console/terminfo.h"

namespace velmorin::console {
namespace {

// The move to `column` (1 to 80) from anywhere on the row: an absolute column address where
// the terminal has one (hpa), else a carriage return and a move to the right by a count (cuf)
// or a column at a time (cuf1, a VT52).
std::string ToColumn(const Terminfo& terminfo, int column) {
  std::string to_start = terminfo.String("cr");
  if (column == 1) return to_start;
  if (std::string address = terminfo.WithParameter("hpa", column - 1); !address.empty()) {
    return address;
  }
  if (std::string right = terminfo.WithParameter("cuf", column - 1); !right.empty()) {
    return to_start + right;
  }
  std::string moves = to_start;
  const std::string right_one = terminfo.String("cuf1");
  for (int i = 1; i < column; ++i) moves += right_one;
  return moves;
}

bool MovesAlongTheRow(const Terminfo& terminfo) {
  return !terminfo.String("cr").empty() &&
         (!terminfo.String("hpa").empty() || !terminfo.String("cuf").empty() ||
          !terminfo.String("cuf1").empty());
}

}  // namespace

std::optional<TerminalControls> DescribeTerminal(int fd) {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0' || std::string_view(term) == "dumb") return std::nullopt;
  const Terminfo terminfo(term, fd);
  if (!terminfo.Loaded() || !MovesAlongTheRow(terminfo)) return std::nullopt;
  TerminalControls controls;
  for (std::size_t column = 1; column < controls.to_column.size(); ++column) {
    controls.to_column[column] = ToColumn(terminfo, static_cast<int>(column));
  }
  controls.show_cursor = terminfo.String("cnorm");
  controls.bell = terminfo.String("bel");
  controls.reports_cursor =
      terminfo.String("u7") == "\x1b[6n" && terminfo.String("u6") == "\x1b[%i%d;%dR";
  return controls;
}

}  // namespace velmorin::console
