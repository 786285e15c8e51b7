// The values one request sets and uses, from the menu choice to the last fret line.
// Every entry to the main menu resets all of them.
#pragma once

#include <string>

namespace talvo {

enum class MeasureUnit { Inches, Centimetres, Millimetres };

struct RequestState {
  std::string choiceKey;          // "D", "M", "C", or empty at the menu
  std::string configurationName;  // "DIATONIC", "MODIFIED DIATONIC", "CHROMATIC", or empty
  float fretCount = 0;
  float wholeLength = 0;  // the number typed at "SCALE"
  float numerator = 0;
  float denominator = 0;
  float scaleLength = 0;
  float runningLength = 0;
  float fretCounter = 0;
  std::string fretLabel;
  std::string firstKey;  // the last key texts read by the fret count entry
  std::string secondKey;
};

// Millimetres from 100 up, inches up to 36 (0 and negative lengths too), centimetres
// in between; both bounds are exact comparisons of the single.
MeasureUnit MeasureUnitOf(float scaleLength);

}  // namespace talvo
