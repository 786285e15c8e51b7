// The prompt that ends a page of text; any key continues, not only the space bar.
#include "screens/continue_prompt.h"

#include "console/console.h"
#include "console/text_colours.h"

namespace talvo {
namespace {

constexpr int kPromptRow = 23;
constexpr int kPromptColumn = 31;

}  // namespace

void PrintContinuePrompt(Console& console) {
  console.MoveCursor(kPromptRow, kPromptColumn);
  console.SetTextColour(kBlue);
  console.PrintTextLine("<SPACE> TO CONTINUE");
}

}  // namespace talvo
