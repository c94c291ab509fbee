#include "text/codeset_table.h"
#include "text/cp437.h"

namespace velmorin::text {

// The program sets the console to code page 437 and reads its command line and keys as
// Unicode, which it turns into code page 437 itself: what passes as bytes (a redirected
// stream) is taken as code page 437, as DOS took it.
bool LocaleIsUtf8() {
  return false;
}

TextEncoding LocaleEncoding() {
  return TextEncoding::kCp437;
}

// Never asked for here (the encoding is never kCodeset); ASCII, as for a codeset that cannot
// be converted.
const CodesetTable& LocaleCodesetTable() {
  static const CodesetTable kTable("ASCII");
  return kTable;
}

}  // namespace velmorin::text
