// A measured board read from its CSV, each refusal on its line.
#include "frets/measured_board.h"

#include <algorithm>
#include <map>

#include "frets/board_request.h"
#include "frets/option_names.h"
#include "frets/string_set.h"
#include "measure/length_reader.h"
#include "measure/outside_text.h"

namespace talvo {
namespace {

// Positions of the columns in the header, counted from 0, with -1 for a column the header does not
// name. The three distance names share one position, and `from` records which of them it was.
struct Columns {
  int fret = -1, distance = -1, unit = -1, string = -1;
  MeasuredFrom from = MeasuredFrom::Nut;
};

// Looks up each header name and stores its position, so the columns may come in any order. On
// success `fret` and `distance` are 0 or more, while `unit` and `string` may still be -1.
Checked<Columns> ColumnsOf(std::string_view header) {
  Columns columns;
  const std::vector<std::string_view> names = TrimmedItems(header);
  constexpr std::array<std::pair<std::string_view, MeasuredFrom>, 3> kDistances = {
      {{"from_nut", MeasuredFrom::Nut}, {"from_bridge", MeasuredFrom::Bridge}, {"gap", MeasuredFrom::Gap}}};
  for (std::size_t i = 0; i < names.size(); ++i) {
    const int at = static_cast<int>(i);
    const auto distance =
        std::find_if(kDistances.begin(), kDistances.end(), [&](const auto& d) { return d.first == names[i]; });
    const bool named = names[i] == "fret" || names[i] == "unit" || names[i] == "string";
    // A name that is none of the three plain columns lands on `distance`, an unknown one included,
    // so the refusal of unknown names has to come before anything is written through this
    // reference.
    int& column = names[i] == "fret"     ? columns.fret
                  : names[i] == "unit"   ? columns.unit
                  : names[i] == "string" ? columns.string
                                         : columns.distance;
    if (!named && distance == kDistances.end()) {
      return Refusal{.why = "the header's '" + PrintableText(names[i]) +
                            "' is no column of a measured board: fret, from_nut, from_bridge, gap, string or unit"};
    }
    // Because the distance names share a slot, this catches two different ones as well as a
    // repeat: with "fret,from_nut,gap", `from_nut` sets the distance to 1 and `gap` then finds it
    // taken.
    if (column != -1)
      return Refusal{
          .why = "the header has two distance columns or one twice: give fret and one of from_nut, from_bridge or gap"};
    column = at;
    if (distance != kDistances.end()) columns.from = distance->second;
  }
  if (columns.fret == -1 || columns.distance == -1)
    return Refusal{.why = "the header names fret and one of from_nut, from_bridge or gap"};
  return columns;
}

// Gives the distance in millimetres. A unit written in the field itself wins over `unit`, which is
// needed only for a bare number: 1.431 with inches becomes about 36.35 mm.
Checked<double> DistanceOf(std::string_view text, std::optional<MeasureUnit> unit) {
  const SplitLength split = WithoutUnit(text);
  double mm = 0;
  if (split.unit) {
    const auto length = LengthOption(text);
    if (!length) return length.refusal();
    mm = length->Mm();
  } else {
    const auto number = NumberOf(text);
    if (!number)
      return Refusal{.why = QuotedText(text) +
                            " is not a length: give 36.35mm, 1.431in, or a number with a unit column or " +
                            kUnitsOption};
    if (!unit)
      return Refusal{.why =
                         QuotedText(text) + " has no unit: give 36.35mm or 1.431in, a unit column, or " + kUnitsOption};
    mm = InMillimetres(number->value, *unit);
  }
  // Checked after conversion, so the limits are the same whatever the unit. The negated form also
  // refuses a NaN, for which both comparisons are false.
  if (!(mm >= kShortestMeasuredMm && mm <= kLongestMeasuredMm))
    return Refusal{.why = QuotedText(text) + " is not a distance from 0.1 mm to 10 m"};
  return mm;
}

// Reads one data row by the header's positions; fields past the last named column are ignored. The
// returned line is 0, and the caller fills it in.
Checked<MeasuredFret> RowOf(std::string_view line, const Columns& columns, std::optional<MeasureUnit> unit) {
  const std::vector<std::string_view> fields = TrimmedItems(line);
  // Optional columns left at -1 cannot win the maximum, since fret and distance are always set by
  // now. One length check therefore covers every lookup below.
  const auto last = static_cast<std::size_t>(std::max({columns.fret, columns.distance, columns.unit, columns.string}));
  if (fields.size() <= last)
    return Refusal{.why = "the row has " + std::to_string(fields.size()) + " fields, fewer than the header's columns"};
  const auto fret = WholeNumberOf(fields[static_cast<std::size_t>(columns.fret)]);
  if (!fret || *fret < 1 || *fret > kMostBoardFrets) {
    return Refusal{.why = QuotedText(fields[static_cast<std::size_t>(columns.fret)]) + " is not a fret: give 1 to 240"};
  }
  // Stays 0 when there is no string column, which marks a fret of the whole board; real strings
  // start at 1.
  int string = 0;
  if (columns.string != -1) {
    const std::string_view text = fields[static_cast<std::size_t>(columns.string)];
    // Text that is no whole number becomes 0, which falls outside the range and gets the same
    // refusal as a number too small or too large.
    string = WholeNumberOf(text).value_or(0);
    if (string < 1 || string > kMostStrings) return Refusal{.why = QuotedText(text) + " is not a string: give 1 to 18"};
  }
  // `unit` is a copy, so the row's own unit replaces the caller's for this row only. The column
  // must hold a known unit even when the distance carries one itself.
  if (columns.unit != -1) {
    const auto named = WordOption(kUnitWords, fields[static_cast<std::size_t>(columns.unit)]);
    if (!named) return named.refusal();
    unit = *named;
  }
  const auto mm = DistanceOf(fields[static_cast<std::size_t>(columns.distance)], unit);
  if (!mm) return mm.refusal();
  return MeasuredFret{*fret, *mm, 0, string};
}

// "string 3: " before what is wrong with a string's frets; nothing for a board's.
std::string StringPrefix(int string) { return string == 0 ? "" : "string " + std::to_string(string) + ": "; }

// Every fret past the one before it: from the nut each further, from the bridge each nearer.
std::optional<Refusal> OrderRefusal(const MeasuredBoard& board) {
  for (std::size_t i = 1; i < board.frets.size(); ++i) {
    const MeasuredFret& before = board.frets[i - 1];
    const MeasuredFret& fret = board.frets[i];
    // Equal distances are refused in both directions. Gaps have no order to keep, since each is
    // measured on its own. Fret numbers may skip here: frets 1, 3 and 5 pass if their distances
    // advance.
    const bool inOrder = board.from == MeasuredFrom::Bridge ? fret.mm < before.mm
                                                            : board.from == MeasuredFrom::Gap || fret.mm > before.mm;
    if (!inOrder) {
      return AtLine(fret.line, StringPrefix(fret.string) + "fret " + std::to_string(fret.fret) + " is not past fret " +
                                   std::to_string(before.fret) +
                                   (board.from == MeasuredFrom::Bridge ? ": it is not nearer the bridge"
                                                                       : ": it is not farther from the nut"));
    }
  }
  return std::nullopt;
}

// What is wrong with one string's frets, or the board's: too few, gaps not from fret 1
// on, or out of order.
std::optional<Refusal> StringRefusal(const MeasuredBoard& board) {
  // Needs at least one fret, which holds for each board that StringsOf builds.
  const std::string prefix = StringPrefix(board.frets.front().string);
  if (board.frets.size() < 3) {
    const std::string count = std::to_string(board.frets.size());
    return AtLine(0, prefix.empty() ? "a check needs three frets or more; the file has " + count
                                    : prefix + "a check needs three frets or more; it has " + count);
  }
  if (board.from == MeasuredFrom::Gap) {
    for (std::size_t i = 0; i < board.frets.size(); ++i) {
      // Relies on the frets being sorted and free of duplicates. For frets 1, 2 and 4, index 2
      // expects 3 and finds 4, so the refusal names fret 3 and points to fret 4's line.
      if (board.frets[i].fret != static_cast<int>(i) + 1) {
        return AtLine(board.frets[i].line,
                      prefix + "gaps are from fret 1 on, each fret's: fret " + std::to_string(i + 1) + " has none");
      }
    }
  }
  return OrderRefusal(board);
}

}  // namespace

// Takes the first line as the header and the rest as rows, then sorts and checks each string
// separately. The first problem found ends the reading.
Checked<MeasuredBoard> ReadMeasuredBoard(std::string_view text, std::optional<MeasureUnit> unit) {
  const auto lines = CsvLinesOf(text, kLargestMeasuredFile);
  if (!lines) return lines.refusal();
  MeasuredBoard board;
  if (unit) board.unit = *unit;
  std::optional<Columns> columns;
  // Keyed by string and fret, holding the line where the pair first appeared. Without a string
  // column every key has string 0, so a fret may then appear just once in the file.
  std::map<std::pair<int, int>, int> lineOfFret;
  for (const auto& [number, line] : *lines) {
    if (!columns) {
      auto read = ColumnsOf(line);
      if (!read) return AtLine(number, read.refusal().why);
      columns = *read;
      board.from = columns->from;
      board.perString = columns->string != -1;
      continue;
    }
    auto row = RowOf(line, *columns, unit);
    if (!row) return AtLine(number, row.refusal().why);
    MeasuredFret fret = *row;
    fret.line = number;
    if (const auto [first, fresh] = lineOfFret.emplace(std::pair{fret.string, fret.fret}, number); !fresh) {
      return AtLine(number, StringPrefix(fret.string) + "fret " + std::to_string(fret.fret) +
                                " is given twice, first on line " + std::to_string(first->second));
    }
    board.frets.push_back(fret);
  }
  if (!columns) return AtLine(0, "the file has no header: fret and one of from_nut, from_bridge or gap");
  // Rows may come in any order. Sorting brings each string's frets together, as StringsOf
  // requires, and puts them in ascending order for the gap and order checks; each fret keeps its
  // line for refusals.
  std::sort(board.frets.begin(), board.frets.end(), [](const auto& one, const auto& other) {
    return std::pair{one.string, one.fret} < std::pair{other.string, other.fret};
  });
  // An empty board splits into no strings, so the loop below would check nothing and let it
  // through.
  if (board.frets.empty()) return AtLine(0, "a check needs three frets or more; the file has 0");
  for (const MeasuredBoard& string : StringsOf(board)) {
    if (auto refusal = StringRefusal(string)) return *refusal;
  }
  return board;
}

// Starts a new board whenever the string number changes, so the frets must already be grouped by
// string; a string that came back later would be split in two. A board without a string column
// gives one board, and an empty one gives none.
std::vector<MeasuredBoard> StringsOf(const MeasuredBoard& board) {
  std::vector<MeasuredBoard> strings;
  for (const MeasuredFret& fret : board.frets) {
    if (strings.empty() || strings.back().frets.front().string != fret.string) {
      strings.push_back({board.from, board.unit, {}, board.perString});
    }
    strings.back().frets.push_back(fret);
  }
  return strings;
}

}  // namespace talvo
