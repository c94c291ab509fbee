/*
 * Builds the whole title first, so that it goes out in one Print call.
 */
#include "frontend/banner.h"

#include <string>

#include "frontend/program_identity.h"

namespace velmorin::frontend {

void PrintBanner(console::Console& console) {
  console.Print("Velmorin " + std::string(ProgramVersion()) + " - HTML to text converter", true);
  console.Print("", true);
}

}  // namespace velmorin::frontend
