// The semitone walk with the skip rules of the three configurations.
#include "layout/fret_table.h"

#include "layout/fret_labels.h"
#include "layout/measurement.h"
#include "layout/table_layout.h"

namespace talvo {
namespace {

bool FretStandsAt(const std::string& choiceKey, int patternCode) {
  if (choiceKey == "M") return patternCode != 1;
  if (choiceKey == "D") return patternCode != 1 && patternCode != 2;
  return true;
}

}  // namespace

float NextSemitoneLength(float runningLength) {
  const double length = runningLength;
  return static_cast<float>(length - length * kSemitoneStep);
}

void RunFretTable(Console& console, RequestState& state) {
  state.fretCounter = 0;
  state.runningLength = state.scaleLength;
  PrintTableHeader(console, state);
  state.fretCounter = 1;
  for (std::size_t semitone = 0;; ++semitone) {
    state.runningLength = NextSemitoneLength(state.runningLength);
    const int patternCode = kSemitonePattern[semitone % kSemitonePattern.size()];
    UpdateFretLabel(state);
    if (!FretStandsAt(state.choiceKey, patternCode)) continue;
    PrintFretRow(console, state);
    if (state.fretCounter >= state.fretCount) return;
    state.fretCounter += 1;
  }
}

}  // namespace talvo
