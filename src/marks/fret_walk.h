// The heart of the program: walks up the string a semitone at a time and gives a mark
// for every fret that the configuration has. The screen prints these marks and every
// file of the workshop takes the same ones.
#pragma once

#include <array>
#include <vector>

#include "marks/fret_request.h"
#include "marks/shown_length.h"

namespace talvo {

// Each semitone shortens the distance to the bridge by this fraction: 1 - k stands for
// 2^(-1/12). Held as the double nearest the ten-digit decimal.
inline constexpr double kSemitoneStep = 0.0561256873;

// Per semitone of the octave: 0 a fret everywhere, 1 chromatic only, 2 not diatonic,
// 3 a fret everywhere and the octave's last entry.
inline constexpr std::array<int, 12> kSemitonePattern = {1, 0, 1, 0, 0, 1, 0, 1, 0, 0, 2, 3};

// One mark: counter 0 is the scale-length line; counters 1 on are the frets.
struct FretMark {
  int counter = 0;          // the fret's number, 0 for the scale-length line
  int semitone = 0;         // semitones from the nut
  float runningLength = 0;  // the distance from the bridge as the walk stores it, a single
  ShownLength shown;
};

// The mark of one counter at the semitone given, with the running length stored there.
FretMark FretMarkAt(const FretRequest& request, int counter, int semitone, float runningLength);

// The running length one semitone further up, formed in double and stored as a single.
float NextSemitoneLength(float runningLength);

// The scale-length line and exactly fret-count fret marks.
std::vector<FretMark> FretMarksOf(const FretRequest& request);

// A modified diatonic fret's number by the rule of its labels: octaves of 8 frets, the 7th
// of each a half number (counter 7 is 6 and a half).
struct FretNumber {
  int number = 0;
  bool half = false;
};
FretNumber ModifiedDiatonicNumber(int counter);

}  // namespace talvo
