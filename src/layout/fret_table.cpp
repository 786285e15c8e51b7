// The walk's marks as the screen shows them: each at its place after its prefix.
#include "layout/fret_table.h"

#include "console/console.h"
#include "console/text_colours.h"
#include "layout/fret_labels.h"
#include "measure/number_format.h"

namespace talvo {
FretRow FretRowAt(const FretRequest& request, int counter, int semitone, float runningLength) {
  FretRow row;
  static_cast<FretMark&>(row) = FretMarkAt(request, counter, semitone, runningLength);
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

std::vector<FretRow> FretRowsOf(const FretRequest& request) {
  std::vector<FretRow> rows;
  for (const FretMark& mark : FretMarksOf(request))
    rows.push_back(FretRowAt(request, mark.counter, mark.semitone, mark.runningLength));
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
