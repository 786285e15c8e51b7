// Where the fret table stands: the header lines and two columns of 20 fret lines.
#pragma once

#include <string_view>

namespace talvo {

class Console;
struct FretRow;

struct ScreenPlace {
  int row = 2;
  int column = 15;
  friend bool operator==(const ScreenPlace&, const ScreenPlace&) = default;
};

// The scale-length line for counter 0 at (2, 15); frets 1 to 9 at column 16, 10 to 20
// at column 15, both on row n + 2; frets 21 to 40 at column 45 on row n - 18.
ScreenPlace RowPlace(int fretCounter);

// Clears the screen and prints the configuration name and the scale-length line in cyan.
void PrintTableHeader(Console& console, std::string_view configurationName, const FretRow& scaleLine);

}  // namespace talvo
