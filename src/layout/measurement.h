// A distance as the table shows it: whole inches and 32nds, hundredths of a centimetre,
// or whole millimetres; and one table line printed.
#pragma once

#include <string>

#include "entry/request_state.h"

namespace talvo {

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

// The rounded mark in the table's unit. In centimetres and millimetres `whole` is the
// rounded value itself and the numerator is 0.
struct ShownLength {
  MeasureUnit unit = MeasureUnit::Inches;
  float whole = 0;
  float numerator = 0;
  float denominator = 1;
  // The mark as one number in its unit: 22 23/32 is 22.71875.
  double Value() const { return static_cast<double>(whole) + static_cast<double>(numerator) / denominator; }
};
ShownLength ShownLengthOf(float length, MeasureUnit unit);

// The mark in the program's number format: " 22   23 / 32 ", " 64.78 ", " 614 ".
std::string ShownLengthText(const ShownLength& shown);

}  // namespace talvo
