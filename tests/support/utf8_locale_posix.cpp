#include <cstdlib>

namespace {

// The tests spell file names and arguments in UTF-8, so the process takes a UTF-8 locale
// whatever the caller's environment; this runs before any test looks at the locale.
const bool kUtf8Locale = [] { return ::setenv("LC_ALL", "C.UTF-8", 1) == 0; }();

}  // namespace
