// The prompt at the foot of the notice and the instruction pages.
#pragma once

namespace talvo {

class Console;

// "<SPACE> TO CONTINUE" at row 23, column 31, in blue.
void PrintContinuePrompt(Console& console);

}  // namespace talvo
