// Fret labels from their rule: octaves of 8 frets, the 7th of each a half number.
#include "layout/fret_labels.h"

#include <cmath>

namespace talvo {

// Counter n lies in octave o = (n - 1) div 8 at place p = (n - 1) mod 8 + 1. Places 1 to 6
// are 7o + p, place 7 is 7o + 6 and a half, place 8 is 7o + 7: counter 15 is "13" and ½.
std::optional<std::string> FretLabelFor(float counter) {
  if (counter < 1 || counter > 40 || counter != std::floor(counter)) return std::nullopt;
  const int n = static_cast<int>(counter);
  const int octave = (n - 1) / 8;
  const int place = (n - 1) % 8 + 1;
  if (place == 7) return std::to_string(7 * octave + 6) + kHalfSign;
  const int number = 7 * octave + (place == 8 ? 7 : place);
  // Counter 10 is the one label of the first column with a single digit after 9 frets:
  // its blank keeps the label's full stop in column 17 like the others.
  return (n == 10 ? " " : "") + std::to_string(number) + ".";
}

void UpdateFretLabel(RequestState& state) {
  if (state.fretCounter < 2) {
    state.fretLabel = "1.";
  } else if (const auto label = FretLabelFor(state.fretCounter)) {
    state.fretLabel = *label;
  }
}

}  // namespace talvo
