// A mark's text on the screen: every number goes through the number format, which gives
// the line all its blanks.
#include "layout/measurement.h"

#include "measure/number_format.h"

namespace talvo {

// Each number is its own item with its sign position and trailing blank; the fraction's
// blank and stroke stand between them.
std::string ShownLengthText(const ShownLength& shown) {
  if (shown.numerator == 0) return FormatNumber(shown.whole);
  return FormatNumber(shown.whole) + " " + FormatNumber(shown.numerator) + "/" + FormatNumber(shown.denominator);
}

}  // namespace talvo
