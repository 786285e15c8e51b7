// The semitone walk with the skip rules of the three configurations.
#include "layout/fret_table.h"

#include "console/console.h"
#include "measure/number_format.h"
#include "console/text_colours.h"
#include "layout/fret_labels.h"

namespace talvo {
namespace {

bool FretStandsAt(Configuration configuration, int patternCode) {
  if (configuration == Configuration::ModifiedDiatonic) return patternCode != 1;
  if (configuration == Configuration::Diatonic) return patternCode != 1 && patternCode != 2;
  return true;
}

}  // namespace

FretRow FretRowAt(const FretRequest& request, int counter, int semitone, float runningLength) {
  FretRow row;
  row.counter = counter;
  row.semitone = semitone;
  row.runningLength = runningLength;
  row.shown = ShownLengthOf(runningLength, request.unit.value_or(MeasureUnitOf(request.scaleLength)));
  row.place = RowPlace(counter);
  if (counter == 0) {
    row.prefix = " LEN...";
  } else if (request.configuration == Configuration::ModifiedDiatonic) {
    const std::string label = *FretLabelFor(counter);
    row.name = label.substr(label.find_first_not_of(' '));
    if (row.name.back() == '.') row.name.pop_back();
    row.prefix = label + "...";
  } else {
    row.name = std::to_string(counter);
    row.prefix = FormatNumber(static_cast<float>(counter)) + "...";
  }
  return row;
}

float NextSemitoneLength(float runningLength) {
  const double length = runningLength;
  return static_cast<float>(length - length * kSemitoneStep);
}

std::vector<FretRow> FretRowsOf(const FretRequest& request) {
  std::vector<FretRow> rows{FretRowAt(request, 0, 0, request.scaleLength)};
  float runningLength = request.scaleLength;
  for (int semitone = 1; static_cast<int>(rows.size()) <= request.fretCount; ++semitone) {
    runningLength = NextSemitoneLength(runningLength);
    const int patternCode = kSemitonePattern[static_cast<std::size_t>(semitone - 1) % kSemitonePattern.size()];
    if (!FretStandsAt(request.configuration, patternCode)) continue;
    rows.push_back(FretRowAt(request, static_cast<int>(rows.size()), semitone, runningLength));
  }
  return rows;
}

// Every table line fits its row, so the prefix and the numbers can go as two items.
void PrintFretRow(Console& console, const FretRow& row) {
  console.MoveCursor(row.place.row, row.place.column);
  console.PrintText(row.prefix);
  console.PrintTextLine(ShownLengthText(row.shown));
}

void PrintTableHeader(Console& console, std::string_view configurationName, const FretRow& scaleLine) {
  console.ClearScreen();
  console.MoveCursor(kHeadingPlace.row, kHeadingPlace.column);
  console.SetTextColour(kCyan);
  console.PrintTextLine(configurationName);
  PrintFretRow(console, scaleLine);
}

void RunFretTable(Console& console, const FretRequest& request) {
  const std::vector<FretRow> rows = FretRowsOf(request);
  PrintTableHeader(console, ConfigurationName(request.configuration), rows.front());
  for (std::size_t i = 1; i < rows.size(); ++i) PrintFretRow(console, rows[i]);
}

}  // namespace talvo
