/*
 * Lets whichever of point, backslash or slash comes last decide whether there is an extension.
 */
#include "frontend/file_extension.h"

namespace velmorin::frontend {

std::string FileExtension(std::string_view name) {
  const std::size_t at = name.find_last_of(".\\/");
  if (at == std::string_view::npos || name[at] != '.') return {};
  return std::string(name.substr(at));
}

}  // namespace velmorin::frontend
