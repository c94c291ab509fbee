/*
 * One backward search for a dot or separator finds the extension, ignoring dots in directory
 * names.
 */
#include "frontend/FILEEXT.h"

namespace velmorin::frontend {

std::string FILEEXT(std::string_view name) {
  const std::size_t at = name.find_last_of(".\\/");
  if (at == std::string_view::npos || name[at] != '.') return {};
  return std::string(name.substr(at));
}

}  // namespace velmorin::frontend
