#include <term.h>

#include <string>

#include "console/terminfo.h"

namespace velmorin::console {
namespace {

// What tputs writes.
std::string expanded;

extern "C" int Collect(int byte) {
  expanded += static_cast<char>(byte);
  return byte;
}

const char* RawString(const char* name) {
  const char* value = tigetstr(name);
  // terminfo tells a capability that is no string by (char*)-1.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  return value == reinterpret_cast<const char*>(-1) ? nullptr : value;
}

std::string Expanded(const char* value) {
  expanded.clear();
  if (value != nullptr) tputs(value, 1, &Collect);
  return expanded;
}

}  // namespace

Terminfo::Terminfo(const char* term, int fd) {
  int error = 0;
  loaded_ = setupterm(term, fd, &error) == 0;  // OK, which curses.h names
}

// The description is read once; what the program keeps are its own copies.
Terminfo::~Terminfo() {
  if (loaded_) del_curterm(cur_term);
}

std::string Terminfo::String(const char* name) const {
  return loaded_ ? Expanded(RawString(name)) : std::string();
}

std::string Terminfo::WithParameter(const char* name, int value) const {
  const char* capability = loaded_ ? RawString(name) : nullptr;
  if (capability == nullptr) return {};
  return Expanded(tiparm(capability, value));
}

}  // namespace velmorin::console
