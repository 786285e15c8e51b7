// The heart of the program: walks up the string a semitone at a time and gives a row
// for every fret that the configuration has; the screen prints those rows, and every
// other output takes the same ones.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "entry/request_state.h"
#include "layout/measurement.h"
#include "layout/table_layout.h"

namespace talvo {

class Console;

// Each semitone shortens the distance to the bridge by this fraction: 1 - k stands for
// 2^(-1/12). Held as the double nearest the ten-digit decimal.
inline constexpr double kSemitoneStep = 0.0561256873;

// Per semitone of the octave: 0 a fret everywhere, 1 chromatic only, 2 not diatonic,
// 3 a fret everywhere and the octave's last entry.
inline constexpr std::array<int, 12> kSemitonePattern = {1, 0, 1, 0, 0, 1, 0, 1, 0, 0, 2, 3};

struct FretRequest {
  Configuration configuration = Configuration::Chromatic;
  int fretCount = 12;
  float scaleLength = 0;
  // The unit the marks are rounded in; none: the one the scale length's size says.
  std::optional<MeasureUnit> unit;
};

// One line of the table. Row 0 is the scale-length line; rows 1 on are the frets.
struct FretRow {
  int counter = 0;         // the fret's number, 0 for the scale-length line
  int semitone = 0;        // semitones from the nut
  std::string name;        // "7", or in the modified diatonic "6" and the half sign; empty for row 0
  std::string prefix;      // the screen's text before the length: " LEN...", " 7 ...", "6½..."
  float runningLength = 0;  // the distance from the bridge as the walk stores it, a single
  ShownLength shown;
  ScreenPlace place;
};

// The running length one semitone further up, formed in double and stored as a single.
float NextSemitoneLength(float runningLength);

// The row of one counter at the semitone given, with the running length stored there.
FretRow FretRowAt(const FretRequest& request, int counter, int semitone, float runningLength);

// The scale-length line and exactly fret-count fret rows.
std::vector<FretRow> FretRowsOf(const FretRequest& request);

// Moves to the row's place and prints its prefix and its shown length.
void PrintFretRow(Console& console, const FretRow& row);

// Clears the screen and prints the configuration name and the scale-length line in cyan.
void PrintTableHeader(Console& console, std::string_view configurationName, const FretRow& scaleLine);

// Clears the screen, prints the heading and every row, and returns right after the last.
void RunFretTable(Console& console, const FretRequest& request);

}  // namespace talvo
