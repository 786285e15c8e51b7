// Fret labels from their rule: octaves of 8 frets, the 7th of each a half number.
#include "layout/fret_labels.h"

namespace talvo {

// Counter n lies in octave o = (n - 1) div 8 at place p = (n - 1) mod 8 + 1. Places 1 to 6
// are 7o + p, place 7 is 7o + 6 and a half, place 8 is 7o + 7: counter 15 is "13" and ½.
std::optional<std::string> FretLabelFor(int counter) {
  if (counter < 1 || counter > 40) return std::nullopt;
  const int octave = (counter - 1) / 8;
  const int place = (counter - 1) % 8 + 1;
  if (place == 7) return std::to_string(7 * octave + 6) + kHalfSign;
  const int number = 7 * octave + (place == 8 ? 7 : place);
  // Counter 10 is the one label of the first column with a single digit after 9 frets:
  // its blank keeps the label's full stop in column 17 like the others.
  return (counter == 10 ? " " : "") + std::to_string(number) + ".";
}

}  // namespace talvo
