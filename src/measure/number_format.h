// The program's one number format: sign position, at most 7 significant digits, one blank.
#pragma once

#include <string>

namespace talvo {

// " 25 ", "-3 ", " .5 ", " 1.234568E+07 ": the sign position ("-" or a blank), the
// magnitude rounded half up on its exact decimal value, then one trailing blank.
std::string FormatNumber(float value);

}  // namespace talvo
