// DOS-style names on a case-sensitive file system.
//
// A drive prefix such as "C:" means nothing here. It is dropped when what follows it names an
// existing entry, or an entry to be created in an existing directory; otherwise the name is
// used as it stands, because on Linux "C:" may well be the start of a real name.

#include <dirent.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_files.h"
#include "text/ascii.h"

namespace velmorin::platform {
namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (text::AsciiLower(a[i]) != text::AsciiLower(b[i])) return false;
  }
  return true;
}

bool EntryExists(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

// Appends in place: a name of many thousand components must not be copied for each of them.
void Append(std::string& path, std::string_view component) {
  if (!path.empty() && path.back() != '/') path += '/';
  path += component;
}

// The byte-wise smallest entry of `directory` that equals `component` but for ASCII case;
// empty when there is none (or the directory cannot be read).
std::string SmallestCaseVariant(const std::string& directory, const std::string& component) {
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(
      ::opendir(directory.empty() ? "." : directory.c_str()), &::closedir);
  std::string best;
  if (!dir) return best;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view candidate = entry->d_name;
    if (EqualIgnoringAsciiCase(candidate, component) && (best.empty() || candidate < best)) {
      best = candidate;
    }
  }
  return best;
}

std::vector<std::string_view> SplitComponents(std::string_view name) {
  std::vector<std::string_view> components;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i < name.size() && !IsSeparator(name[i])) continue;
    if (i > start) components.push_back(name.substr(start, i - start));
    start = i + 1;
  }
  return components;
}

// Walks the name component by component. Once a component is missing nothing below it can
// exist, so the rest is taken as spelled without looking.
std::string ResolveComponents(std::string_view name) {
  std::string path = (!name.empty() && IsSeparator(name.front())) ? "/" : "";
  bool missing = false;
  for (const std::string_view component : SplitComponents(name)) {
    const std::size_t directory_length = path.size();
    Append(path, component);
    if (missing || component == "." || component == ".." || EntryExists(path)) continue;
    const std::string directory = path.substr(0, directory_length);
    const std::string variant = SmallestCaseVariant(directory, std::string(component));
    missing = variant.empty();
    if (!missing) {
      path.resize(directory_length);
      Append(path, variant);
    }
  }
  if (name.size() > 1 && IsSeparator(name.back()) && !path.empty() && path.back() != '/') {
    path += '/';
  }
  return path;
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/', path.size() > 1 ? path.size() - 2 : 0);
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool HasDrivePrefix(std::string_view name) {
  return name.size() >= 2 && text::IsAsciiLetter(name[0]) && name[1] == ':';
}

}  // namespace

std::string ResolveDosName(std::string_view name) {
  std::string as_given = ResolveComponents(name);
  if (!HasDrivePrefix(name) || EntryExists(as_given)) return as_given;
  std::string without_drive = ResolveComponents(name.substr(2));
  if (without_drive.empty()) return as_given;
  if (EntryExists(without_drive) || EntryExists(DirectoryOf(without_drive))) {
    return without_drive;
  }
  return as_given;
}

}  // namespace velmorin::platform
