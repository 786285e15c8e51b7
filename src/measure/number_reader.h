// A typed line read as a number: the value, or why it is none.
#pragma once

#include <optional>
#include <string_view>

namespace talvo {

struct NumberReading {
  enum class Kind { Number, NotANumber, Overflow };
  Kind kind = Kind::NotANumber;
  float value = 0;
};

// Blanks anywhere are ignored and an empty line is 0. Then an optional sign, digits with
// at most one point, and an optional exponent of E or D with its own sign and digits;
// the decimal value is rounded once to the nearest single ("1d2" is 100).
NumberReading ReadNumberLine(std::string_view line);

// The single nearest to a double, or none when that is beyond the largest single:
// IEEE rounding keeps FLT_MAX up to half a unit in its last place (2^103) above it.
std::optional<float> NearestSingle(double value);

}  // namespace talvo
