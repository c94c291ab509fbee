#include "frontend/parameter_list.h"

#include "frontend/command_tail_form.h"
#include "frontend/parameter_count.h"

namespace velmorin::frontend {
namespace {

bool IsSeparator(char b) {
  return b == ' ' || b == '/';
}

}  // namespace

// Read on its own, parameter n is found by a walk that counts as ParameterCount does; once it
// has reached n, a "/" opens the parameter anew and ends the run of separators. So one walk
// counts as ParameterCount does, and each parameter, from the byte that starts it, is read by
// its own walk's rules until that walk would move on to the next one.
std::vector<std::string> ParameterList(std::string_view tail) {
  std::vector<std::string> parameters(ParameterCount(tail));
  std::size_t k = 1;            // the parameter the count has reached
  bool in_separators = false;   // the count's run of separators
  bool reading = true;          // parameter k's own walk still stands on it
  bool own_separators = false;  // parameter k's own run of separators
  for (const char b : TrimmedTail(tail)) {
    const bool separator = IsSeparator(b);
    if (separator && !in_separators) {
      ++k;
      reading = true;
      own_separators = true;
    } else if (reading && separator && !own_separators) {
      reading = false;
    }
    in_separators = separator;
    if (!reading) continue;
    std::string& parameter = parameters[k - 1];
    if (b == '/') {
      parameter = "/";
      own_separators = false;
    } else if (!separator) {
      parameter.push_back(b);
      own_separators = false;
    }
  }
  return parameters;
}

}  // namespace velmorin::frontend
