// The semitone walk with the skip rules of the three configurations.
#include "marks/fret_walk.h"

namespace talvo {
namespace {

bool FretStandsAt(Configuration configuration, int patternCode) {
  if (configuration == Configuration::ModifiedDiatonic) return patternCode != 1;
  if (configuration == Configuration::Diatonic) return patternCode != 1 && patternCode != 2;
  return true;
}

}  // namespace

FretMark FretMarkAt(const FretRequest& request, int counter, int semitone, float runningLength) {
  return {counter, semitone, runningLength,
          ShownLengthOf(runningLength, request.unit.value_or(MeasureUnitOf(request.scaleLength)))};
}

float NextSemitoneLength(float runningLength) {
  const double length = runningLength;
  return static_cast<float>(length - length * kSemitoneStep);
}

std::vector<FretMark> FretMarksOf(const FretRequest& request) {
  std::vector<FretMark> marks{FretMarkAt(request, 0, 0, request.scaleLength)};
  float runningLength = request.scaleLength;
  for (int semitone = 1; static_cast<int>(marks.size()) <= request.fretCount; ++semitone) {
    runningLength = NextSemitoneLength(runningLength);
    const int patternCode = kSemitonePattern[static_cast<std::size_t>(semitone - 1) % kSemitonePattern.size()];
    if (!FretStandsAt(request.configuration, patternCode)) continue;
    marks.push_back(FretMarkAt(request, static_cast<int>(marks.size()), semitone, runningLength));
  }
  return marks;
}

// Counter n lies in octave o = (n - 1) div 8 at place p = (n - 1) mod 8 + 1. Places 1 to 6
// are 7o + p, place 7 is 7o + 6 and a half, place 8 is 7o + 7: counter 15 is 13 and a half.
FretNumber ModifiedDiatonicNumber(int counter) {
  const int octave = (counter - 1) / 8;
  const int place = (counter - 1) % 8 + 1;
  if (place == 7) return {7 * octave + 6, true};
  return {7 * octave + (place == 8 ? 7 : place), false};
}

}  // namespace talvo
