// The program's numbers on the screen, in its one number format.
#pragma once

#include "measure/number_format.h"

namespace talvo {

class Console;

// Writes the number's text as one item, so it is never split across two rows.
void PrintNumber(Console& console, float value);
void PrintNumberLine(Console& console, float value);

}  // namespace talvo
