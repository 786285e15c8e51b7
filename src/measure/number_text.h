// Numbers as files and messages write them, with a dot whatever the locale.
#pragma once

#include <string>

namespace talvo {

// The shortest decimal within 1e-12 of the value, with a dot whatever the locale and never
// a minus before a zero: "647.7" for the double nearest 64.77 * 10. The binary noise of a
// conversion is not the exact value's.
std::string ExactNumber(double value);
// The double that decimal reads as: what a JSON writer prints as that decimal.
double TidyNumber(double value);
// A fixed number of decimals, with a dot whatever the locale, and "0.00", never "-0.00":
// "22.7179".
std::string FixedNumber(double value, int decimals);
// "+0.45", "-0.06", and "+0.00" for what rounds to zero either side.
std::string SignedNumber(double value, int decimals);

}  // namespace talvo
