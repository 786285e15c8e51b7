// The fret table on the screen: every mark of the walk at its place, with its prefix.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "entry/request_state.h"
#include "layout/measurement.h"
#include "layout/table_layout.h"
#include "marks/fret_walk.h"

namespace talvo {

class Console;

// One line of the table: a mark and where and how the screen shows it. Row 0 is the
// scale-length line; rows 1 on are the frets.
struct FretRow : FretMark {
  std::string name;    // "7", or in the modified diatonic "6" and the half sign; empty for row 0
  std::string prefix;  // the screen's text before the length: " LEN...", " 7 ...", "6½..."
  ScreenPlace place;
};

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
