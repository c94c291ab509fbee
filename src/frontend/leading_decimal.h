#pragma once

#include <string_view>

namespace velmorin::frontend {

// The decimal number `text` begins with (optional sign, digits, optional point and digits,
// optional exponent), read up to the first byte that cannot continue it and rounded to single
// precision: "70ABC" gives 70, "1E2" 100, "-.5" -0.5. Text that does not begin with such a
// number gives 0; so do hexadecimal and "INF"/"NAN" spellings, which are not decimal numbers.
// Independent of the locale. A number beyond the float range gives +/-infinity, one too small
// for it gives +/-0.
float LeadingDecimal(std::string_view text);

}  // namespace velmorin::frontend
