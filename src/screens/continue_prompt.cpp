// The prompt that ends a page of text; any key continues, not only the space bar.
#include "screens/continue_prompt.h"

#include "console/console.h"
#include "console/text_colours.h"

namespace talvo {

void PrintContinuePrompt(Console& console) {
  console.MoveCursor(23, 31);
  console.SetTextColour(kBlue);
  console.PrintTextLine("<SPACE> TO CONTINUE");
}

}  // namespace talvo
