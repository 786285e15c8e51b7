// The two screens shown once at start: the title with its drawn logo, and the notice.
#pragma once

#include <array>
#include <string_view>

namespace talvo {

class Console;

// The logo's letters, read a number at a time: groups of four (x1, y1, x2, y2) draw a
// stroke relative to the letter's cell; 50 and two unused numbers end a letter.
extern const std::array<int, 335> kLogoStrokes;
inline constexpr int kEndOfLetter = 50;
inline constexpr std::array<int, 5> kLetterOriginX = {62, 102, 142, 182, 222};
inline constexpr int kLetterOriginY = 32;

struct PlacedLine {
  int row;
  int column;
  int colour;  // -1: the colour in force
  std::string_view text;
};

extern const std::array<PlacedLine, 3> kCreditLines;
extern const std::array<PlacedLine, 16> kNoticeLines;

void ShowTitleScreen(Console& console);
// Six passes of the five letters, each pass one pixel further right and one further up.
void DrawLogo(Console& console);
void ShowNoticeScreen(Console& console);

}  // namespace talvo
