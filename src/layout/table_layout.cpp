// The places of the fret table's lines.
#include "layout/table_layout.h"

#include <algorithm>
#include <cmath>

#include "console/console.h"
#include "console/text_colours.h"
#include "layout/measurement.h"

namespace talvo {
ScreenPlace RowPlace(float fretCounter) {
  const int n = static_cast<int>(std::clamp(std::floor(fretCounter), 0.0F, 40.0F));
  ScreenPlace place{2, 15};
  if (n >= 1 && n <= 9) place = {n + 2, 16};
  if (n >= 10 && n <= 20) place = {n + 2, 15};
  if (n >= 21) place = {n - 18, 45};
  return {std::max(place.row, 1), std::max(place.column, 15)};
}

void PlaceRow(Console& console, const RequestState& state) {
  const ScreenPlace place = RowPlace(state.fretCounter);
  console.MoveCursor(place.row, place.column);
}

void PrintTableHeader(Console& console, const RequestState& state) {
  console.ClearScreen();
  console.MoveCursor(1, 15);
  console.SetTextColour(kCyan);
  console.PrintTextLine(state.configurationName);
  PrintFretRow(console, state);
}

}  // namespace talvo
