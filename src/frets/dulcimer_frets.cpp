// Diatonic frets and the added ones between them, by the dulcimer's own numbering.
#include "frets/dulcimer_frets.h"

#include <algorithm>
#include <cmath>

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

namespace {

// The tonic's semitones above the open string: the diatonic fret the mode starts on.
int TonicSemitones(DulcimerMode mode) {
  constexpr int kTonicFret[] = {3, 4, 5, 6, 0, 1, 2};  // in the order of the modes
  const int fret = kTonicFret[static_cast<int>(mode)];
  return fret == 0 ? 0 : SemitoneOfDiatonicFret(fret);
}

// The note `semitones` above the tonic (below it where negative), as a ratio to it.
double AboveTonic(DulcimerMode mode, int semitones) {
  constexpr double kFiveLimit[] = {1.0,       16.0 / 15, 9.0 / 8, 6.0 / 5, 5.0 / 4, 4.0 / 3,
                                   45.0 / 32, 3.0 / 2,   8.0 / 5, 5.0 / 3, 9.0 / 5, 15.0 / 8};
  const int octaves = semitones >= 0 ? semitones / 12 : -((11 - semitones) / 12);
  const int degree = semitones - 12 * octaves;
  const double ratio = degree == 6 && mode == DulcimerMode::Locrian ? 64.0 / 45 : kFiveLimit[degree];
  return std::ldexp(ratio, octaves);
}

}  // namespace

double JustRatio(DulcimerMode mode, int semitones) {
  const int tonic = TonicSemitones(mode);
  return AboveTonic(mode, semitones - tonic) / AboveTonic(mode, -tonic);
}

}  // namespace talvo
