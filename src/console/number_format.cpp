// The number format on the screen: one item, so never split across two rows.
#include "console/number_format.h"

#include "console/console.h"

namespace talvo {

void PrintNumber(Console& console, float value) { console.PrintText(FormatNumber(value)); }

void PrintNumberLine(Console& console, float value) { console.PrintTextLine(FormatNumber(value)); }

}  // namespace talvo
