// A distance rounded as the marks are: whole inches and 32nds, hundredths of a
// centimetre, or whole millimetres; and the mark as a person writes it.
#pragma once

#include <string>

#include "measure/units.h"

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

// The mark as a person writes it: "22 23/32", "64.78", "614".
std::string MarkText(const ShownLength& shown);
// The decimal the mark shows, 64.78 for the single behind "64.78"; 22 23/32 is 22.71875.
double MarkValue(const ShownLength& shown);

}  // namespace talvo
