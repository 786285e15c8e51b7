// Screen text through the code page, so tests read the glyphs a user sees.
#include "support/screen_picture.h"

#include "console/cp437.h"

namespace talvo::testing {

std::string TextAt(const ScreenModel& screen, int row, int column, int length) {
  std::string text;
  for (int c = column; c < column + length && c <= screen.columns; ++c) {
    AppendUtf8(text, Cp437ToUnicode(screen.At(row, c).character));
  }
  return text;
}

std::string RowText(const ScreenModel& screen, int row) {
  int last = screen.columns;
  while (last >= 1 && (screen.At(row, last).character == ' ' || screen.At(row, last).character == 0)) --last;
  return TextAt(screen, row, 1, last);
}

int ColourAt(const ScreenModel& screen, int row, int column) { return screen.At(row, column).colour; }

std::vector<std::string> Picture(const ScreenModel& screen, int firstRow, int lastRow) {
  std::vector<std::string> rows;
  for (int row = firstRow; row <= lastRow; ++row) rows.push_back(RowText(screen, row));
  return rows;
}

bool AllInColour(const ScreenModel& screen, int row, int column, int length, int colour) {
  for (int c = column; c < column + length; ++c) {
    const Cell& cell = screen.At(row, c);
    if (cell.character != ' ' && cell.colour != colour) return false;
  }
  return true;
}

std::vector<int> UsedRows(const ScreenModel& screen) {
  std::vector<int> rows;
  for (int row = 1; row <= kScreenRows; ++row) {
    if (!RowText(screen, row).empty()) rows.push_back(row);
  }
  return rows;
}

}  // namespace talvo::testing
