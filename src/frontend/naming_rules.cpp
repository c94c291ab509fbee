#include "frontend/naming_rules.h"

#include "frontend/ascii_case.h"
#include "frontend/file_extension.h"

namespace velmorin::frontend {

void ApplyHtmExtension(std::string& html_name) {
  if (FileExtension(html_name).empty()) html_name += ".HTM";
}

std::string DefaultTextFileName(std::string_view html_name) {
  // substr(0, npos) keeps the whole name when it holds no ".".
  return AsciiUpper(html_name.substr(0, html_name.rfind('.'))) + ".TXT";
}

}  // namespace velmorin::frontend
