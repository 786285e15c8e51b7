// Typing one number on a line: the "? " prompt, line editing, and reading the line.
#pragma once

#include <string>
#include <string_view>

namespace talvo {

class Console;

struct NumberReading {
  enum class Kind { Number, NotANumber, Overflow };
  Kind kind = Kind::NotANumber;
  float value = 0;
};

// Blanks anywhere are ignored and an empty line is 0. Then an optional sign, digits with
// at most one point, and an optional exponent of E or D with its own sign and digits;
// the decimal value is rounded once to the nearest single ("1d2" is 100).
NumberReading ReadNumberLine(std::string_view line);

// Asks until the line typed is a number, answering others with "Redo from start".
float InputNumber(Console& console);

}  // namespace talvo
