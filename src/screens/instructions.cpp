// The help pages: fixed text in cyan, each page closed by any key.
#include "screens/instructions.h"

#include "console/console.h"
#include "console/text_colours.h"
#include "screens/continue_prompt.h"

namespace talvo {

const std::array<std::string_view, 18> kFirstPageBody = {
    "TALVO determines the fret spacing of any fretted instrument that uses",
    "the equal-tempered scale. Guitars, banjos, mandolins, lutes and the other",
    "traditional chromatic instruments use the chromatic configuration.",
    "Appalachian dulcimers use the diatonic configuration, unless the optional",
    "fret is placed a major seventh above the open string; in that case the",
    "modified diatonic configuration gives the right dimensions.",
    "   First choose the configuration from the opening menu. Then enter the",
    "number of frets to be installed, as two digits. The maximum is 40 and the",
    "minimum is 12; a number that is too high or too low is changed to 40 or 12.",
    "Then enter the scale, which is the length of string from the bridge to the",
    "nut.",
    "   Press Enter (or Return) after the scale. A scale of 36 or less is taken",
    "to be in inches. When it is a whole number, a fraction of an inch is then",
    "asked for, first the numerator and then the denominator; if no numerator",
    "is entered, no denominator is asked for. A scale over 36 and under 100 is",
    "taken to be metric, in centimetres: no fraction can be entered, but the",
    "scale may have decimals. A scale of 100 or more is taken to be in",
    "millimetres.",
};

const std::array<std::string_view, 19> kSecondPageBody = {
    "",
    "   The table is printed to the nearest 1/32 of an inch for inches, to the",
    "nearest 1/100 of a centimetre for centimetres and to the nearest millimetre",
    "for millimetres. All measurements on the screen are from fret to bridge.",
    "   In the diatonic and modified diatonic configurations, entering S instead",
    "of a number selects the standard short dulcimer scale of 14 frets, and L",
    "selects the standard long dulcimer scale of 17 frets. In the modified",
    "diatonic configuration the actual number of frets is one per octave more",
    "than the last numbered fret suggests, so the short scale has 16 frets and",
    "the long scale has 19; these counts appear on the screen when selected.",
    "The frets are numbered as if diatonic, and the optional fret of each octave",
    "is numbered six and a half, thirteen and a half, and so on. The number you",
    "enter is the number of frets, not the number given to the last fret: all",
    "frets are counted, the optional ones included, so 16 frets in the modified",
    "diatonic configuration end with the fret numbered 14.",
    "   A choice made at the main menu can be cancelled by entering two zeros.",
    "",
    "   Every effort has been made to make TALVO self-contained and useful. We",
    "hope that you find it friendly and of use.",
};

namespace {

template <std::size_t Lines>
void ShowPage(Console& console, int headingColumn, std::string_view heading, int bodyRow, int bodyColumn,
              const std::array<std::string_view, Lines>& body) {
  console.ClearScreen();
  console.MoveCursor(2, headingColumn);
  console.SetTextColour(kCyan);
  console.PrintTextLine(heading);
  console.MoveCursor(bodyRow, bodyColumn);
  for (const std::string_view line : body) console.PrintTextLine(line);
  PrintContinuePrompt(console);
  WaitForKey(console);
}

}  // namespace

void ShowInstructions(Console& console) {
  ShowPage(console, 34, "INSTRUCTIONS", 4, 4, kFirstPageBody);
  ShowPage(console, 32, "MORE INSTRUCTIONS", 3, 1, kSecondPageBody);
}

}  // namespace talvo
