#include "frontend/PARAMSTR.h"

#include "frontend/command_tail_form.h"

namespace velmorin::frontend {

std::string PARAMSTR(std::string_view tail, double n) {
  std::string result;
  std::size_t k = 1;
  bool in_separators = false;
  for (const char b : TrimmedTail(tail)) {
    if (b == ' ' || b == '/') {
      if (!in_separators) ++k;
      in_separators = true;
      // The slash opens the switch it belongs to; the next byte continues it.
      if (b == '/' && static_cast<double>(k) == n) {
        result = "/";
        in_separators = false;
      }
    } else {
      in_separators = false;
      if (static_cast<double>(k) == n) result.push_back(b);
    }
  }
  return result;
}

}  // namespace velmorin::frontend
