// The heart of the program: walks up the string a semitone at a time and lists a line
// for every fret that the configuration has.
#pragma once

#include <array>

#include "entry/request_state.h"

namespace talvo {

class Console;

// Each semitone shortens the distance to the bridge by this fraction: 1 - k stands for
// 2^(-1/12). Held as the double nearest the ten-digit decimal.
inline constexpr double kSemitoneStep = 0.0561256873;

// Per semitone of the octave: 0 a fret everywhere, 1 chromatic only, 2 not diatonic,
// 3 a fret everywhere and the octave's last entry.
inline constexpr std::array<int, 12> kSemitonePattern = {1, 0, 1, 0, 0, 1, 0, 1, 0, 0, 2, 3};

// The running length one semitone further up, formed in double and stored as a single.
float NextSemitoneLength(float runningLength);

// Prints the header and exactly fret-count lines, and returns right after the last one.
void RunFretTable(Console& console, RequestState& state);

}  // namespace talvo
