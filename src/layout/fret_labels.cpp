// Fret labels from their numbers: the half numbers with the half sign, the others with a full stop.
#include "layout/fret_labels.h"

#include "marks/fret_walk.h"

namespace talvo {

std::optional<std::string> FretLabelFor(int counter) {
  if (counter < 1 || counter > 40) return std::nullopt;
  const FretNumber fret = ModifiedDiatonicNumber(counter);
  if (fret.half) return std::to_string(fret.number) + kHalfSignCode;
  // Counter 10 is the one label of the first column with a single digit after 9 frets:
  // its blank keeps the label's full stop in column 17 like the others.
  return (counter == 10 ? " " : "") + std::to_string(fret.number) + ".";
}

}  // namespace talvo
