// The frets' table: a row a fret, each column named once for the CSV and the JSON.
#include "formats/table_rows.h"

#include <array>
#include <cmath>

namespace talvo {
namespace {

// One column of the frets' table: its name and its value in a row.
struct Column {
  const char* name;
  Cell (*of)(const FretPosition&);
};

const std::array<Column, 12> kColumns = {{
    {"fret", [](const FretPosition& p) -> Cell { return p.fret; }},
    {"label", [](const FretPosition& p) -> Cell { return p.label; }},
    {"semitones", [](const FretPosition& p) -> Cell { return p.semitones; }},
    {"from_bridge", [](const FretPosition& p) -> Cell { return p.fromBridge; }},
    {"from_nut", [](const FretPosition& p) -> Cell { return p.fromNut; }},
    {"spacing", [](const FretPosition& p) -> Cell { return p.spacing; }},
    {"from_bridge_mm", [](const FretPosition& p) -> Cell { return p.fromBridgeMm; }},
    {"from_nut_mm", [](const FretPosition& p) -> Cell { return p.fromNutMm; }},
    {"shown", [](const FretPosition& p) -> Cell { return p.shown; }},
    {"shown_value", [](const FretPosition& p) -> Cell { return p.shownValue; }},
    {"error_mm", [](const FretPosition& p) -> Cell { return p.errorMm; }},
    {"error_cents", [](const FretPosition& p) -> Cell { return p.errorCents; }},
}};

// In just intonation, after them: where equal temperament would put the fret, and the
// just note against it.
const std::array<Column, 3> kJustColumns = {{
    {"equal_from_nut", [](const FretPosition& p) -> Cell { return p.equalFromNut; }},
    {"equal_from_bridge", [](const FretPosition& p) -> Cell { return p.equalFromBridge; }},
    {"cents_from_equal", [](const FretPosition& p) -> Cell { return p.centsFromEqual; }},
}};

// A board's columns after them: for fanned frets their ends, then the fret across the
// board from edge to edge.
struct BoardColumn {
  const char* name;
  double (*of)(const BoardFret&);
};
const std::array<BoardColumn, 5> kFannedColumns = {{
    {"treble_from_nut", [](const BoardFret& f) { return f.fanned->trebleFromNut; }},
    {"treble_from_bridge", [](const BoardFret& f) { return f.fanned->trebleFromBridge; }},
    {"bass_from_nut", [](const BoardFret& f) { return f.fanned->bassFromNut; }},
    {"bass_from_bridge", [](const BoardFret& f) { return f.fanned->bassFromBridge; }},
    {"angle_degrees", [](const BoardFret& f) { return f.fanned->angleDegrees; }},
}};
const std::array<BoardColumn, 6> kBoardColumns = {{
    {"width", [](const BoardFret& f) { return f.width; }},
    {"bass_end_x", [](const BoardFret& f) { return f.line.bassEnd.x; }},
    {"bass_end_y", [](const BoardFret& f) { return f.line.bassEnd.y; }},
    {"treble_end_x", [](const BoardFret& f) { return f.line.trebleEnd.x; }},
    {"treble_end_y", [](const BoardFret& f) { return f.line.trebleEnd.y; }},
    {"slot_length", [](const BoardFret& f) { return f.slotLength; }},
}};

}  // namespace

Rows RowsOf(const WorkshopRequest& request, const std::vector<FretPosition>& positions,
            const std::optional<Fretboard>& board) {
  std::vector<BoardColumn> boardColumns;
  if (request.fanning) boardColumns.insert(boardColumns.end(), kFannedColumns.begin(), kFannedColumns.end());
  if (board) boardColumns.insert(boardColumns.end(), kBoardColumns.begin(), kBoardColumns.end());
  // A bound board's wire: its tang cut back at each end by the slot stop, under a whole crown.
  if (board && request.board.wire && request.board.slotStop > Length())
    boardColumns.push_back({"nip", [](const BoardFret& f) { return (f.width - f.slotLength) / 2; }});
  std::vector<Column> columns(kColumns.begin(), kColumns.end());
  if (request.justMode) columns.insert(columns.end(), kJustColumns.begin(), kJustColumns.end());
  if (std::holds_alternative<ChartFile>(request.tuning))
    columns.push_back({"name", [](const FretPosition& p) -> Cell { return p.name; }});
  Rows rows;
  for (const Column& column : columns) rows.names.push_back(column.name);
  for (const BoardColumn& column : boardColumns) rows.names.push_back(column.name);
  for (std::size_t i = 0; i < positions.size(); ++i) {
    std::vector<Cell> row(rows.names.size());
    for (std::size_t k = 0; k < columns.size(); ++k) row[k] = columns[k].of(positions[i]);
    for (std::size_t k = 0; k < boardColumns.size(); ++k) row[columns.size() + k] = boardColumns[k].of(board->frets[i]);
    rows.cells.push_back(std::move(row));
  }
  return rows;
}

// Inches to the nearest 64th as a maker's rule reads them: "1 7/16", "25 1/2", "3".
std::string NearestSixtyFourth(double inches) {
  const long sixtyFourths = std::lround(inches * 64);
  long numerator = sixtyFourths % 64, denominator = 64;
  while (numerator != 0 && numerator % 2 == 0) numerator /= 2, denominator /= 2;
  const std::string whole = std::to_string(sixtyFourths / 64);
  if (numerator == 0) return whole;
  const std::string fraction = std::to_string(numerator) + "/" + std::to_string(denominator);
  return sixtyFourths < 64 ? fraction : whole + " " + fraction;
}

}  // namespace talvo
