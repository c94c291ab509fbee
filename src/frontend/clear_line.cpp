/*
 * Blanks a row by printing 79 spaces over it from column 1.
 */
#include "frontend/clear_line.h"

#include <string>

#include "frontend/failure_region.h"

namespace velmorin::frontend {

void ClearLine(console::Console& console) {
  FailureRegionScope region(FailureRegion::kSettings);
  const int row = console.CurrentRow();
  console.SetCursor(row, 1);
  console.Print(std::string(79, ' '), false);
  // Printing moved the cursor on to column 80.
  console.SetCursor(row, 1);
}

}  // namespace velmorin::frontend
