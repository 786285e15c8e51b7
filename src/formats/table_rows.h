// What the tables share and what each table file gives: a table as rows of named cells
// (its CSV and its JSON made from the same cells), the text layout, and each table's rows,
// JSON and text by the file of its own.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "frets/compensation.h"
#include "frets/design.h"
#include "frets/fretboard.h"

namespace talvo {

// One cell of the CSV and of the JSON rows.
using Cell = std::variant<int, std::string, double>;

// Every row's cells, named: the frets' own, then the board's.
struct Rows {
  std::vector<std::string> names;
  std::vector<std::vector<Cell>> cells;
};

// table_rows.cpp: RFC 4180's field, a cell in CSV and JSON, rows as JSON objects, columns
// aligned for a terminal.
std::string CsvField(const std::string& text);
std::string CsvCell(const Cell& cell);
nlohmann::ordered_json JsonCell(const Cell& cell);
nlohmann::ordered_json JsonRows(const Rows& rows);
nlohmann::ordered_json PointJson(BoardPoint point);
std::string MillimetresText(double millimetres);  // "0.58 mm": a figure as given
std::string AlignedTable(const std::vector<std::string>& headings, const std::vector<std::vector<std::string>>& lines);

// fret_table.cpp: a row a fret, the board's columns after the frets' own.
Rows RowsOf(const WorkshopRequest& request, const std::vector<FretPosition>& positions,
            const std::optional<Fretboard>& board);
// Inches to the nearest 64th as a maker's rule reads them: "1 7/16", "25 1/2", "3".
std::string NearestSixtyFourth(double inches);

// board_tables.cpp: the strings, their slots, the markers; the board as JSON and as text.
Rows StringRowsOf(const Fretboard& board);
Rows FretletRowsOf(const Fretboard& board, bool zeroFret);
Rows MarkerRowsOf(const Fretboard& board);
bool ListsItsSlots(const Fretboard& board);  // bent, cut in fretlets, or tied with tastini
bool IsTied(const Fretboard& board);
nlohmann::ordered_json StringsOf(const Fretboard& board, const std::vector<FretPosition>& positions);
nlohmann::ordered_json MarkersOf(const Fretboard& board);
nlohmann::ordered_json BoardOf(const WorkshopRequest& request, const Fretboard& board);
std::string BoardTablesText(const WorkshopRequest& request, const Fretboard& board);

// intonation_tables.cpp: the setbacks, the cents, the compensated frets' offsets.
Rows CompensationRowsOf(const WorkshopRequest& request, const IntonationResult& intonation);
Rows CentsRowsOf(const IntonationResult& intonation);
Rows FretOffsetRowsOf(const IntonationResult& intonation);
void AddIntonation(nlohmann::ordered_json& json, const WorkshopRequest& request, const IntonationResult& intonation);
std::string IntonationText(const WorkshopRequest& request, const IntonationResult& intonation);

// tuner_table.cpp: every fret of every string as a tuner names it, and the offsets by pitch
// class; in JSON, text and a PDF to print on the paper.
Rows TunerRowsOf(const Design& design);
Rows TunerOffsetRowsOf(const Design& design);
nlohmann::ordered_json TunerJson(const Design& design);
std::string TunerText(const Design& design);

// radius_table.cpp: the radius at every fret, the drop at its ends and a flat slot's depth there.
Rows RadiusRowsOf(const Design& design);
std::string RadiusText(const Design& design);

// tension_table.cpp: each string's tension at its scale and their total, with a string set.
Rows TensionRowsOf(const Design& design);
std::string TensionText(const Design& design);

}  // namespace talvo
