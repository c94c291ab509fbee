/*
 * Wraps three build macros in functions, so callers need the header, not the macros.
 */
#include "frontend/program_identity.h"

namespace velmorin::frontend {

std::string_view ContactEmail() {
  return VELMORIN_CONTACT_EMAIL;
}
std::string_view HomepageAddress() {
  return VELMORIN_HOMEPAGE;
}
std::string_view ProgramVersion() {
  return VELMORIN_VERSION;
}

}  // namespace velmorin::frontend
