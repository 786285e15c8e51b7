// What a walk up the string is asked for: the configuration, the fret count and the scale
// length, and the unit its marks are rounded in.
#pragma once

#include <optional>

#include "measure/units.h"

namespace talvo {

enum class Configuration { Diatonic, ModifiedDiatonic, Chromatic };
enum class DulcimerScale { None, Short, Long };

// Every board has 12 to 40 frets.
inline constexpr int kFewestFrets = 12;
inline constexpr int kMostFrets = 40;

// The frets of the short and long dulcimer scales in the two diatonic configurations: 14
// and 17, and one more an octave in the modified diatonic; none for the chromatic.
std::optional<int> DulcimerFrets(Configuration configuration, DulcimerScale scale);

struct FretRequest {
  Configuration configuration = Configuration::Chromatic;
  int fretCount = 12;
  float scaleLength = 0;
  // The unit the marks are rounded in; none: the one the scale length's size says.
  std::optional<MeasureUnit> unit;
};

// Millimetres from 100 up, inches up to 36 (0 and negative lengths too), centimetres
// in between; both bounds are exact comparisons of the single.
MeasureUnit MeasureUnitOf(float scaleLength);

}  // namespace talvo
