// The values one request sets and uses, from the menu choice to the last fret line.
// Every entry to the main menu resets all of them.
#pragma once

#include <optional>
#include <string_view>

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

struct RequestState {
  std::optional<Configuration> configuration;  // none while the menu is shown
  int fretCount = 0;                           // 12 to 40 once entered
  float scaleLength = 0;                       // from bridge to nut, in the table's unit
};

// "DIATONIC", "MODIFIED DIATONIC", "CHROMATIC": the table's heading and the menu's text.
std::string_view ConfigurationName(Configuration configuration);

// Millimetres from 100 up, inches up to 36 (0 and negative lengths too), centimetres
// in between; both bounds are exact comparisons of the single.
MeasureUnit MeasureUnitOf(float scaleLength);

}  // namespace talvo
