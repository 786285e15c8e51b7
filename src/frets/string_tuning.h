// Each string's open note as a step of the tuning, bass to treble: given as note names
// ("E2,A2,D3,G3,B3,E4") or as the steps themselves ("0,5,10,15,19,24"). A string's frets
// are the tuning's steps counted from its own open step.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "frets/fret_positions.h"
#include "measure/refusal.h"

namespace talvo {

// The strings' open notes may span this many of the tuning's periods: a harp guitar's.
inline constexpr int kTuningPeriods = 8;

// "E2", "F#3", "Bb1": semitones above C-1 (MIDI's numbering); none for anything else.
std::optional<int> SemitonesOfNote(std::string_view text);

// The steps, one a string, from the tuning's first degree: a note's is the step nearest
// its equal-tempered pitch above the lowest of the notes.
Checked<std::vector<int>> OpenStepsOf(std::string_view text, const Tuning& tuning);

// The notes, one a string, where every string is named by one: semitones above C-1.
std::optional<std::vector<int>> OpenNotesOf(std::string_view text);

// The pitch ratio of the fret `steps` above a string's open step `open`.
double RatioAbove(const Tuning& tuning, int open, int steps);

}  // namespace talvo
