/*
 * Derives the name of a page's text file: the HTML extension is cut, the directory replaced if one
 * is given, and ".txt" added.
 */
#include "frontend/filter_text_names.h"

#include "frontend/ascii_case.h"

namespace velmorin::frontend {
namespace {

std::string_view WithoutHtmlExtension(std::string_view name) {
  for (const std::string_view extension : {".htm", ".html"}) {
    // A name that is nothing but the extension keeps it: ".htm" gives ".htm.txt".
    if (name.size() > extension.size() &&
        AsciiLower(std::string(name.substr(name.size() - extension.size()))) == extension) {
      return name.substr(0, name.size() - extension.size());
    }
  }
  return name;
}

std::string_view LastComponent(std::string_view name, SeparatorTest is_separator) {
  for (std::size_t i = name.size(); i > 0; --i) {
    if (is_separator(name[i - 1])) return name.substr(i);
  }
  return name;
}

}  // namespace

std::string TextFileNameFor(std::string_view page, const std::optional<std::string>& directory,
                            SeparatorTest is_separator) {
  std::string stem(WithoutHtmlExtension(page));
  if (!directory) return stem + ".txt";
  std::string name = *directory;
  // A slash is added only when needed: "in/a.HTM" with "out" or "out/" gives "out/a.txt".
  if (!name.empty() && !is_separator(name.back())) name += '/';
  return name + std::string(LastComponent(stem, is_separator)) + ".txt";
}

}  // namespace velmorin::frontend
