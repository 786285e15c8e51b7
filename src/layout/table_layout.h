// Where the fret table stands: the header lines and two columns of 20 fret lines.
#pragma once

namespace talvo {

struct ScreenPlace {
  int row = 2;
  int column = 15;
  friend bool operator==(const ScreenPlace&, const ScreenPlace&) = default;
};

// The configuration's name above the table.
inline constexpr ScreenPlace kHeadingPlace{1, 15};

// The scale-length line for counter 0 at (2, 15); frets 1 to 9 at column 16, 10 to 20
// at column 15, both on row n + 2; frets 21 to 40 at column 45 on row n - 18.
ScreenPlace RowPlace(int fretCounter);

}  // namespace talvo
