// Diatonic frets and the added ones between them, by the dulcimer's own numbering.
#include "frets/dulcimer_frets.h"

#include <algorithm>

namespace talvo {

int SemitoneOfDiatonicFret(int fret) {
  static constexpr int kInOctave[7] = {0, 2, 4, 5, 7, 9, 10};
  return 12 * (fret / 7) + kInOctave[fret % 7];
}

std::optional<std::string> WhyNotAdded(int fret) {
  if (SemitoneOfDiatonicFret(fret + 1) - SemitoneOfDiatonicFret(fret) == 2) return std::nullopt;
  return "frets " + std::to_string(fret) + " and " + std::to_string(fret + 1) + " are a semitone apart";
}

std::vector<DulcimerFret> DulcimerFrets(const std::vector<int>& added, int count) {
  std::vector<DulcimerFret> frets;
  for (int diatonic = 1; static_cast<int>(frets.size()) < count; ++diatonic) {
    if (std::find(added.begin(), added.end(), diatonic - 1) != added.end()) {
      frets.push_back({SemitoneOfDiatonicFret(diatonic - 1) + 1, diatonic - 1, true});
      if (static_cast<int>(frets.size()) == count) break;
    }
    frets.push_back({SemitoneOfDiatonicFret(diatonic), diatonic, false});
  }
  return frets;
}

std::string AddedFretLabel(int diatonicBelow, bool plusLabels) {
  return std::to_string(diatonicBelow) + std::string(plusLabels ? kPlusSign : kHalfSign);
}

std::string DulcimerLabel(const DulcimerFret& fret, bool plusLabels) {
  return fret.added ? AddedFretLabel(fret.diatonic, plusLabels) : std::to_string(fret.diatonic);
}

}  // namespace talvo
