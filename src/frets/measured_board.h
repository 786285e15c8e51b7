// A board that exists, as measured fret by fret: from the nut's face, the saddle's, or the
// fret before, along the board or along each string.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "measure/refusal.h"
#include "measure/units.h"

namespace talvo {

// A fret's distance, or a gap, of a real board: the least a caliper reads past its jaws'
// play, the most the command's boards are.
inline constexpr double kShortestMeasuredMm = 0.1, kLongestMeasuredMm = 10000;

// What each distance is measured from: the nut's face, the saddle, or the fret before.
enum class MeasuredFrom { Nut, Bridge, Gap };

struct MeasuredFret {
  int fret = 0;
  double mm = 0;   // the distance as measured, in millimetres
  int line = 0;    // the file's line, for a refusal
  int string = 0;  // the string measured along, as the file numbers it; 0: along the board
};

struct MeasuredBoard {
  MeasuredFrom from = MeasuredFrom::Nut;
  MeasureUnit unit = MeasureUnit::Millimetres;  // the unit the distances were given in
  std::vector<MeasuredFret> frets;              // by string, then in the order of their frets, each once
  bool perString = false;                       // the file has a string column
};

// A board measured along each string, as a board a string.
std::vector<MeasuredBoard> StringsOf(const MeasuredBoard& board);

inline constexpr std::size_t kLargestMeasuredFile = 1 << 16;

// A measured board from its CSV: a header of fret and one of from_nut, from_bridge or gap,
// a string column where it was measured along each string (1 to 18), and a unit
// column where its distances are bare numbers; "#" lines are comments. A distance is a
// length with its unit, or a bare number in the row's unit or in `unit` (none: refused).
// At least three frets a string, each once, 1 to 240.
Checked<MeasuredBoard> ReadMeasuredBoard(std::string_view text, std::optional<MeasureUnit> unit);

}  // namespace talvo
