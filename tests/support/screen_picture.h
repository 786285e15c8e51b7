// Reading the screen model as text and colours, for comparing pictures of a screen.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"

namespace talvo::testing {

// The row's glyphs as UTF-8, trailing blanks dropped.
std::string RowText(const ScreenModel& screen, int row);
// The glyphs of `length` cells from (row, column), as UTF-8.
std::string TextAt(const ScreenModel& screen, int row, int column, int length);
int ColourAt(const ScreenModel& screen, int row, int column);
// Every row from first to last, as RowText gives them.
std::vector<std::string> Picture(const ScreenModel& screen, int firstRow = 1, int lastRow = kScreenRows);
// True when every non-blank cell of the row from `column` for `length` cells has the colour.
bool AllInColour(const ScreenModel& screen, int row, int column, int length, int colour);
// The rows that hold anything but blanks.
std::vector<int> UsedRows(const ScreenModel& screen);

}  // namespace talvo::testing
