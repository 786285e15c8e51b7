// The title screen in 320 by 200 graphics, and the notice screen back in 80 columns.
#include "screens/opening_screens.h"

#include "console/console.h"
#include "console/text_colours.h"
#include "screens/continue_prompt.h"
#include "version.h"

namespace talvo {

// The logo's strokes a letter a block, as drawn:
// clang-format off
const std::array<int, 335> kLogoStrokes = {
    // T
    3, 4, 5, 2, 5, 2, 28, 2, 28, 2, 30, 4, 30, 4, 30, 8,
    30, 8, 28, 10, 28, 10, 22, 10, 22, 10, 20, 12, 20, 12, 20, 29,
    20, 29, 18, 31, 18, 31, 15, 31, 15, 31, 13, 29, 13, 29, 13, 12,
    13, 12, 11, 10, 11, 10, 5, 10, 5, 10, 3, 8, 3, 8, 3, 4,
    50, 0, 0,
    // A
    3, 31, 3, 10, 3, 10, 11, 2, 11, 2, 22, 2, 22, 2, 30, 10,
    30, 10, 30, 31, 30, 31, 22, 31, 22, 31, 22, 24, 22, 24, 11, 24,
    11, 24, 11, 31, 11, 31, 3, 31, 11, 17, 11, 12, 11, 12, 13, 10,
    13, 10, 20, 10, 20, 10, 22, 12, 22, 12, 22, 17, 22, 17, 11, 17,
    50, 0, 0,
    // L
    3, 4, 5, 2, 5, 2, 14, 2, 14, 2, 16, 4, 16, 4, 16, 6,
    16, 6, 14, 8, 14, 8, 13, 8, 13, 8, 11, 10, 11, 10, 11, 21,
    11, 21, 13, 23, 13, 23, 28, 23, 28, 23, 30, 25, 30, 25, 30, 29,
    30, 29, 28, 31, 28, 31, 5, 31, 5, 31, 3, 29, 3, 29, 3, 4,
    50, 0, 0,
    // V
    5, 2, 3, 4, 3, 4, 3, 19, 3, 19, 15, 31, 15, 31, 18, 31,
    18, 31, 30, 19, 30, 19, 30, 4, 30, 4, 28, 2, 28, 2, 24, 2,
    24, 2, 22, 4, 22, 4, 22, 16, 22, 16, 19, 19, 19, 19, 14, 19,
    14, 19, 11, 16, 11, 16, 11, 4, 11, 4, 9, 2, 9, 2, 5, 2,
    50, 0, 0,
    // O
    3, 10, 11, 2, 11, 2, 22, 2, 22, 2, 30, 10, 30, 10, 30, 23,
    30, 23, 22, 31, 22, 31, 11, 31, 11, 31, 3, 23, 3, 23, 3, 10,
    11, 12, 13, 10, 13, 10, 20, 10, 20, 10, 22, 12, 22, 12, 22, 21,
    22, 21, 20, 23, 20, 23, 13, 23, 13, 23, 11, 21, 11, 21, 11, 12,
    50, 0, 0,
};
// clang-format on

const std::array<PlacedLine, 3> kCreditLines = {{
    {13, 14, -1, "by the TALVO team"},
    {15, 14, -1, "TALVO Project"},
    {17, 13, -1, "for luthiers everywhere"},
}};

// The order matters: a row with colour -1 keeps the colour set by an earlier row. Rows 13 to 15
// follow the light blue of row 12, and rows 17 to 19 the brown of row 16.
const std::array<PlacedLine, 16> kNoticeLines = {{
    {2, 34, kLightRed, "T  A  L  V  O"},
    {3, 39, kLightBlue, kVersion},
    {4, 39, kLightGreen, "by"},
    {5, 34, kLightGreen, "the TALVO team"},
    {6, 34, kLightGreen, "TALVO Project"},
    {7, 33, kLightGreen, "for instrument makers"},
    {8, 30, kLightGreen, "frets in equal temperament"},
    {10, 23, kLightRed, "(C) 2026 the TALVO authors. All rights reserved."},
    {12, 3, kLightBlue, "TALVO works out where the frets of an equal-tempered instrument go."},
    {13, 1, -1, "Before you cut, check the first few distances against a rule: every distance"},
    {14, 1, -1, "is measured from the fret to the bridge, and is rounded to 1/32 inch, to"},
    {15, 1, -1, "1/100 centimetre or to the whole millimetre, as the instructions explain."},
    {16, 1, kBrown, ""},
    {17, 1, -1, "If a figure looks wrong or the program misbehaves, please report it to the"},
    {18, 1, -1, "TALVO Project with the configuration, the fret count and the scale length"},
    {19, 1, -1, "you entered, so that the fault can be found and mended."},
}};

namespace {

constexpr int kLogoColour = 1;
// The last pass is included, so 0 to 5 makes six. Strokes span x 3 to 30 in cells 40 apart, so the
// shift of 5 still leaves a gap before the next letter.
constexpr int kLastPass = 5;

void PrintPlacedLine(Console& console, const PlacedLine& line) {
  // Colour 0 counts as a colour to set; only a negative value leaves the current one alone.
  if (line.colour >= 0) console.SetTextColour(line.colour);
  console.MoveCursor(line.row, line.column);
  console.PrintTextLine(line.text);
}

}  // namespace

void ShowTitleScreen(Console& console) {
  console.SetScreenMode(1);  // entering a mode clears the screen
  for (const PlacedLine& line : kCreditLines) PrintPlacedLine(console, line);
  DrawLogo(console);
  // The cursor stands past column 12, so the tab goes on to column 12 of the next row:
  // the prompt stands on row 21.
  console.MoveCursor(20, 14);
  console.TabTo(12);
  console.PrintTextLine("<SPACE> when ready");
  // The key is not looked at, so the space bar is not the only one that goes on.
  WaitForKey(console);
}

void DrawLogo(Console& console) {
  for (int pass = 0; pass <= kLastPass; ++pass) {
    std::size_t position = 0;
    for (const int originX : kLetterOriginX) {
      while (kLogoStrokes[position] != kEndOfLetter) {
        const int* stroke = &kLogoStrokes[position];
        console.DrawLine(static_cast<float>(stroke[0] + pass + originX),
                         static_cast<float>(stroke[1] - pass + kLetterOriginY),
                         static_cast<float>(stroke[2] + pass + originX),
                         static_cast<float>(stroke[3] - pass + kLetterOriginY), kLogoColour);
        position += 4;
      }
      position += 3;
    }
  }
}

void ShowNoticeScreen(Console& console) {
  // Text mode keeps the width of the mode before it: from mode 1 it would have 40
  // columns, so the way back to text passes through mode 2, which has 80. Each clears.
  console.SetScreenMode(2);
  console.SetScreenMode(0);
  for (const PlacedLine& line : kNoticeLines) PrintPlacedLine(console, line);
  PrintContinuePrompt(console);
  // Takes the key here, so that it does not also count as a choice at the main menu that follows.
  WaitForKey(console);
}

}  // namespace talvo
