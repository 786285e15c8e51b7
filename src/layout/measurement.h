// One line of the fret table: its prefix and its length in the table's unit.
#pragma once

#include <string>

#include "entry/request_state.h"

namespace talvo {

class Console;

// Whole inches and a reduced fraction rounded to the nearest 32nd, halves up:
// {24, 1, 16} for 24.06879 inches; numerator 0 when the length is whole inches.
struct InchLength {
  float wholeInches;
  float numerator;
  float denominator;
};
InchLength InchLengthOf(float length);

// Hundredths of a centimetre, halves up; whole millimetres, halves up.
float CentimetresOf(float length);
float MillimetresOf(float length);

// The prefix (" LEN...", the label or the fret number, then "..."), then the length.
void PrintFretRow(Console& console, const RequestState& state);

}  // namespace talvo
