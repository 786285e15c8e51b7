// The three table formats over one list of fret positions.
#include "formats/table_formats.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <variant>

#include <nlohmann/json.hpp>

#include "frets/compensation.h"
#include "frets/dulcimer_frets.h"
#include "frets/fret_slots.h"
#include "frets/fretboard.h"

namespace talvo {
namespace {

// RFC 4180: a field with a comma, a quote or a line break is quoted, its quotes doubled.
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char character : text) {
    if (character == '"') quoted += '"';
    quoted += character;
  }
  return quoted + "\"";
}

// Columns padded to a width counted in characters, not UTF-8 bytes: "6½" is two.
std::size_t CharactersIn(const std::string& text) {
  std::size_t count = 0;
  for (const char byte : text) count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  return count;
}

std::string PaddedLeft(const std::string& text, std::size_t width) {
  const std::size_t characters = CharactersIn(text);
  return std::string(width > characters ? width - characters : 0, ' ') + text;
}

nlohmann::ordered_json PointJson(BoardPoint point) { return {{"x", TidyNumber(point.x)}, {"y", TidyNumber(point.y)}}; }

// Each string of a board, bass first: its scale, its nut slot and every fret's distance
// from its nut and bridge.
nlohmann::ordered_json StringsOf(const Fretboard& board, const std::vector<FretPosition>& positions) {
  const StringGeometry& geometry = board.strings;
  nlohmann::ordered_json strings = nlohmann::ordered_json::array();
  for (std::size_t i = 0; i < geometry.scales.size(); ++i) {
    nlohmann::ordered_json frets = nlohmann::ordered_json::array();
    for (std::size_t k = 0; k < positions.size(); ++k) {
      const BoardPoint point = geometry.FretPoint(i, k);
      const double ratio = geometry.fretRatios[i][k];
      frets.push_back({{"fret", positions[k].fret},
                       {"from_nut", TidyNumber(geometry.scales[i] - geometry.scales[i] / ratio)},
                       {"from_bridge", TidyNumber(geometry.scales[i] / ratio)},
                       {"x", TidyNumber(point.x)},
                       {"y", TidyNumber(point.y)}});
    }
    strings.push_back({{"string", PlayersNumber(i, geometry.scales.size())},
                       {"scale", TidyNumber(geometry.scales[i])},
                       {"gauge", geometry.gauges.empty() ? nlohmann::ordered_json(nullptr)
                                                         : nlohmann::ordered_json(TidyNumber(geometry.gauges[i]))},
                       {"nut_from_bass_edge", TidyNumber(board.nutSlots[i].fromBassEdge)},
                       {"nut_from_centre", TidyNumber(board.nutSlots[i].fromCentre)},
                       {"nut", PointJson(board.nut.onStrings[i])},
                       {"bridge", PointJson(geometry.bridge[i])},
                       {"frets", frets}});
  }
  return strings;
}

nlohmann::ordered_json MarkersOf(const Fretboard& board) {
  nlohmann::ordered_json markers = nlohmann::ordered_json::array();
  for (const BoardMarker& marker : board.markers) {
    nlohmann::ordered_json dots = nlohmann::ordered_json::array(), sideDots = nlohmann::ordered_json::array();
    for (const BoardPoint dot : marker.dots) dots.push_back(PointJson(dot));
    for (const BoardPoint dot : marker.sideDots) sideDots.push_back(PointJson(dot));
    markers.push_back({{"fret", marker.fret}, {"double", marker.isDouble}, {"dots", dots}, {"side_dots", sideDots}});
  }
  return markers;
}

// The board as a whole: its outline, its ends, its centre line and its slots.
nlohmann::ordered_json BoardOf(const WorkshopRequest& request, const Fretboard& board) {
  const BoardShape& shape = request.board;
  const StringSet& set = *request.strings;
  nlohmann::ordered_json outline = nlohmann::ordered_json::array();
  for (const BoardPoint point : board.outline) outline.push_back(PointJson(point));
  const auto optionalMm = [](double millimetres) {
    return millimetres > 0 ? nlohmann::ordered_json(millimetres) : nlohmann::ordered_json(nullptr);
  };
  return {
      {"strings", set.count},
      {"nut_width_mm", InMillimetres(board.nut.trebleEnd.y - board.nut.bassEnd.y, request.outputUnit)},
      {"end_width_mm", InMillimetres(board.end.trebleEnd.y - board.end.bassEnd.y, request.outputUnit)},
      {"string_spread_mm", set.nutSpread.Mm()},
      {"bridge_spacing_mm", set.bridgeSpacing.Mm()},
      {"spacing", set.spacing == StringSpacing::Proportional ? "proportional" : "equal"},
      {"overhang_mm",
       {{"bass_nut", shape.overhang.bassNut.Mm()},
        {"treble_nut", shape.overhang.trebleNut.Mm()},
        {"bass_end", shape.overhang.bassEnd.Mm()},
        {"treble_end", shape.overhang.trebleEnd.Mm()}}},
      {"outline", outline},
      {"nut_width", TidyNumber(board.nut.trebleEnd.y - board.nut.bassEnd.y)},
      {"end_width", TidyNumber(board.end.trebleEnd.y - board.end.bassEnd.y)},
      {"centre_line", {PointJson(board.centreFrom), PointJson(board.centreTo)}},
      {"zero_fret_mm", shape.zeroFret ? nlohmann::ordered_json(shape.zeroFret->Mm()) : nlohmann::ordered_json(nullptr)},
      {"slot_stop_mm", shape.slotStop.Mm()},
      {"tang_mm", optionalMm(shape.tang.Mm())},
      {"tang_depth_mm", optionalMm(shape.tangDepth.Mm())},
      {"marker_size_mm", shape.markerSize.Mm()}};
}

// One column of the CSV and of the JSON rows: its name and its value in a row.
using Cell = std::variant<int, std::string, double>;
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

// Every row's cells, named: the frets' own, then the board's.
struct Rows {
  std::vector<std::string> names;
  std::vector<std::vector<Cell>> cells;
};

Rows RowsOf(const WorkshopRequest& request, const std::vector<FretPosition>& positions,
            const std::optional<Fretboard>& board) {
  std::vector<BoardColumn> boardColumns;
  if (request.fanning) boardColumns.insert(boardColumns.end(), kFannedColumns.begin(), kFannedColumns.end());
  if (board) boardColumns.insert(boardColumns.end(), kBoardColumns.begin(), kBoardColumns.end());
  std::vector<Column> columns(kColumns.begin(), kColumns.end());
  if (request.justMode) columns.insert(columns.end(), kJustColumns.begin(), kJustColumns.end());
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

Rows StringRowsOf(const Fretboard& board) {
  Rows rows{
      {"string", "gauge", "scale", "nut_from_bass_edge", "nut_from_centre", "nut_x", "bridge_x", "bridge_from_centre"},
      {}};
  const StringGeometry& strings = board.strings;
  for (std::size_t i = 0; i < strings.scales.size(); ++i) {
    rows.cells.push_back({PlayersNumber(i, strings.scales.size()),
                          strings.gauges.empty() ? Cell(std::string()) : Cell(strings.gauges[i]), strings.scales[i],
                          board.nutSlots[i].fromBassEdge, board.nutSlots[i].fromCentre, board.nut.onStrings[i].x,
                          strings.bridge[i].x, strings.bridge[i].y});
  }
  return rows;
}

// The strings a slot crosses as players number them, from its bass end: "3" for one
// string, "6-1" for six.
std::string StringsCovered(const FretSlot& slot, std::size_t count) {
  const auto players = [count](int bassFirst) { return std::to_string(PlayersNumber(bassFirst - 1, count)); };
  return slot.firstString == slot.lastString ? players(slot.firstString)
                                             : players(slot.firstString) + "-" + players(slot.lastString);
}

// Every slot a fret is cut as: the whole fret, or each of its fretlets; the zero fret's
// too, not the nut's.
Rows FretletRowsOf(const Fretboard& board, bool zeroFret) {
  Rows rows{
      {"fret", "label", "strings", "bass_end_x", "bass_end_y", "treble_end_x", "treble_end_y", "length", "worst_cents"},
      {}};
  for (std::size_t i = zeroFret ? 0 : 1; i < board.frets.size(); ++i) {
    const BoardFret& fret = board.frets[i];
    for (const FretSlot& slot : fret.slots) {
      rows.cells.push_back({fret.fret, fret.label, StringsCovered(slot, board.strings.scales.size()),
                            slot.path.front().x, slot.path.front().y, slot.path.back().x, slot.path.back().y,
                            slot.length, slot.worstCents});
    }
  }
  return rows;
}

bool HasBentFrets(const Fretboard& board) {
  return std::any_of(board.frets.begin(), board.frets.end(), [](const BoardFret& fret) { return !fret.line.straight; });
}

Rows MarkerRowsOf(const Fretboard& board) {
  Rows rows{{"fret", "dot", "x", "y"}, {}};
  for (const BoardMarker& marker : board.markers) {
    for (const BoardPoint dot : marker.dots) rows.cells.push_back({marker.fret, std::string("face"), dot.x, dot.y});
    for (const BoardPoint dot : marker.sideDots) rows.cells.push_back({marker.fret, std::string("side"), dot.x, dot.y});
  }
  return rows;
}

// The strings' setbacks in the output unit; the RMS figures where a string set gives them.
Rows CompensationRowsOf(const WorkshopRequest& request, const IntonationResult& intonation) {
  const MeasureUnit unit = request.outputUnit;
  Rows rows{{"string", "pitch", "saddle_setback", "nut_compensation", "rms_cents_before", "rms_cents_after"}, {}};
  for (const StringIntonation& string : intonation.strings) {
    rows.cells.push_back({string.string, string.pitch, FromMillimetres(string.setbacks.saddleMm, unit),
                          FromMillimetres(string.setbacks.nutMm, unit),
                          intonation.physics ? Cell(string.rmsBefore) : Cell(std::string()),
                          intonation.physics ? Cell(string.rmsAfter) : Cell(std::string())});
  }
  return rows;
}

Rows CentsRowsOf(const IntonationResult& intonation) {
  Rows rows{{"fret", "string", "uncompensated", "compensated"}, {}};
  for (std::size_t fret = 0; intonation.physics && fret < intonation.strings.front().before.size(); ++fret) {
    for (const StringIntonation& string : intonation.strings) {
      rows.cells.push_back({static_cast<int>(fret + 1), string.string, string.before[fret], string.after[fret]});
    }
  }
  return rows;
}

// Each compensated fret on each string: how far from the straight fret it stands (toward
// the bridge), and what the string plays there and at the straight fret.
Rows FretOffsetRowsOf(const IntonationResult& intonation) {
  Rows rows{{"fret", "string", "offset", "target_cents", "cents_before", "cents_after"}, {}};
  for (std::size_t fret = 0; intonation.compensatedFrets && fret < intonation.strings.front().fretOffsets.size();
       ++fret) {
    for (const StringIntonation& string : intonation.strings) {
      rows.cells.push_back({static_cast<int>(fret + 1), string.string, string.fretOffsets[fret], string.targets[fret],
                            string.after[fret], string.compensated[fret]});
    }
  }
  return rows;
}

std::string CsvCell(const Cell& cell) {
  if (const auto* whole = std::get_if<int>(&cell)) return std::to_string(*whole);
  if (const auto* text = std::get_if<std::string>(&cell)) return CsvField(*text);
  return ExactNumber(std::get<double>(cell));
}

nlohmann::ordered_json JsonCell(const Cell& cell) {
  if (const auto* whole = std::get_if<int>(&cell)) return *whole;
  if (const auto* text = std::get_if<std::string>(&cell)) return *text;
  return TidyNumber(std::get<double>(cell));
}

nlohmann::ordered_json JsonRows(const Rows& rows) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const std::vector<Cell>& cells : rows.cells) {
    nlohmann::ordered_json row;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const auto* text = std::get_if<std::string>(&cells[i]);
      row[rows.names[i]] = text != nullptr && text->empty() && rows.names[i] != "pitch"
                               ? nlohmann::ordered_json(nullptr)
                               : JsonCell(cells[i]);
    }
    list.push_back(row);
  }
  return list;
}

// The setbacks, the cents, the saddle line, the measured moves, and what is approximate.
void AddIntonation(nlohmann::ordered_json& json, const WorkshopRequest& request, const IntonationResult& intonation) {
  json["compensation"] = JsonRows(CompensationRowsOf(request, intonation));
  json["cents"] = JsonRows(CentsRowsOf(intonation));
  if (intonation.compensatedFrets) {
    json["fret_offsets"] = JsonRows(FretOffsetRowsOf(intonation));
    json["fret_compensation"] = nlohmann::ordered_json::array();
    for (const StringIntonation& string : intonation.strings) {
      json["fret_compensation"].push_back({{"string", string.string},
                                           {"pitch", string.pitch},
                                           {"rms_cents_before", TidyNumber(string.straightFrets.rms)},
                                           {"worst_cents_before", TidyNumber(string.straightFrets.worst)},
                                           {"rms_cents_after", TidyNumber(string.compensatedFrets.rms)},
                                           {"worst_cents_after", TidyNumber(string.compensatedFrets.worst)}});
    }
    json["chord_beats"] = nlohmann::ordered_json::array();
    for (const ChordBeat& beat : intonation.chordBeats) {
      json["chord_beats"].push_back({{"chord", beat.chord},
                                     {"low_string", beat.lowString},
                                     {"high_string", beat.highString},
                                     {"interval", beat.interval},
                                     {"before_hz", TidyNumber(beat.beforeHz)},
                                     {"after_hz", TidyNumber(beat.afterHz)}});
    }
  }
  if (intonation.saddleLine) {
    const SaddleLine& line = *intonation.saddleLine;
    json["saddle_line"] = {{"bass_end", PointJson(line.bassEnd)},
                           {"treble_end", PointJson(line.trebleEnd)},
                           {"angle_degrees", TidyNumber(line.angleDegrees)},
                           {"bass_behind_bridge", TidyNumber(line.bassBehind)},
                           {"treble_behind_bridge", TidyNumber(line.trebleBehind)}};
  }
  json["measured_12"] = nlohmann::ordered_json::array();
  for (std::size_t i = 0; i < intonation.measuredMovesMm.size(); ++i) {
    json["measured_12"].push_back(
        {{"string", PlayersNumber(i, intonation.measuredMovesMm.size())},
         {"cents", request.intonation->measured12Cents[i]},
         {"saddle_move", TidyNumber(FromMillimetres(intonation.measuredMovesMm[i], request.outputUnit))}});
  }
  json["intonation_notes"] = intonation.notes;
}

// ", open on steps 0,5,10,15,19,24" where each string has its own.
std::string OpenStepsTitle(const WorkshopRequest& request) {
  if (!request.strings || request.strings->openSteps.empty()) return "";
  std::string steps;
  for (const int step : request.strings->openSteps) steps += (steps.empty() ? "" : ",") + std::to_string(step);
  return ", open on steps " + steps;
}

// The divisions as a whole number where they are one.
nlohmann::ordered_json DivisionsJson(const Tuning& tuning) {
  const auto* equal = std::get_if<EqualDivisions>(&tuning);
  if (equal == nullptr) return 12;
  if (equal->steps == std::floor(equal->steps)) return static_cast<int>(equal->steps);
  return TidyNumber(equal->steps);
}

}  // namespace

std::string RequestTitle(const WorkshopRequest& request) {
  std::string title =
      std::string(ConfigurationTitle(request.configuration)) + ", " + std::to_string(request.fretCount) + " frets";
  if (request.dulcimerScale != DulcimerScale::None)
    title += std::string(" (") + NamedOf(kDulcimerScaleWords, request.dulcimerScale)->word + ")";
  const auto* scala = std::get_if<ScalaFile>(&request.tuning);
  const auto* equal = std::get_if<EqualDivisions>(&request.tuning);
  if (scala != nullptr) title += ", tuning " + scala->name;
  if (!request.addedFrets.empty() && request.configuration == Configuration::Diatonic) {
    title += ", added";
    for (const int fret : request.addedFrets) title += " " + AddedFretLabel(fret, request.plusLabels);
  }
  if (request.justMode)
    title += std::string(", just intonation for the ") + NamedOf(kModeWords, *request.justMode)->word + " mode";
  if (equal != nullptr && !IsTwelveTone(request.tuning)) {
    title +=
        ", " + ExactNumber(equal->steps) + " divisions of " + (equal->OfTheOctave() ? "the octave" : equal->periodText);
  }
  if (request.fanning) {
    title += std::string(", fanned") + (request.strings->scales.empty() ? "" : " (each string its own scale)") +
             ": scale " + request.scale.text + " treble, " + request.fanning->bassScale.text + " bass, " +
             (request.fanning->squareAtBridge ? std::string("the bridge")
                                              : "fret " + ExactNumber(request.fanning->perpendicular)) +
             " square, " + std::to_string(request.strings->count) + " strings";
    title += OpenStepsTitle(request);
    return title + ", in " + UnitName(request.outputUnit);
  }
  if (request.strings)
    title += ", " + std::to_string(request.strings->count) + (request.strings->count == 1 ? " string" : " strings");
  title += OpenStepsTitle(request);
  return title + ", scale " + request.scale.text + ", in " + UnitName(request.outputUnit);
}

int DecimalsFor(MeasureUnit unit) { return unit == MeasureUnit::Inches ? 4 : unit == MeasureUnit::Centimetres ? 3 : 2; }

std::string CsvOf(const Design& design, TableKind table) {
  const auto rowsOf = [&]() {
    switch (table) {
      case TableKind::Frets: break;
      case TableKind::Strings: return StringRowsOf(*design.board);
      case TableKind::Markers: return MarkerRowsOf(*design.board);
      case TableKind::Compensation: return CompensationRowsOf(design.request, *design.intonation);
      case TableKind::Cents: return CentsRowsOf(*design.intonation);
      case TableKind::Fretlets: return FretletRowsOf(*design.board, design.request.board.zeroFret.has_value());
      case TableKind::FretOffsets: return FretOffsetRowsOf(*design.intonation);
    }
    return RowsOf(design.request, design.positions, design.board);
  };
  const Rows rows = rowsOf();
  std::string csv;
  for (std::size_t i = 0; i < rows.names.size(); ++i) csv += (i == 0 ? "" : ",") + rows.names[i];
  csv += "\r\n";
  for (const std::vector<Cell>& row : rows.cells) {
    for (std::size_t i = 0; i < row.size(); ++i) csv += (i == 0 ? "" : ",") + CsvCell(row[i]);
    csv += "\r\n";
  }
  return csv;
}

namespace {

// A zero is written 0.0, whichever side of zero a figure's arithmetic left it on.
void WithoutNegativeZeros(nlohmann::ordered_json& json) {
  if (json.is_number_float() && json.get<double>() == 0) json = 0.0;
  if (json.is_structured()) {
    for (auto& item : json) WithoutNegativeZeros(item);
  }
}

}  // namespace

std::string JsonOf(const Design& design) {
  const WorkshopRequest& request = design.request;
  nlohmann::ordered_json json;
  json["request"] = {
      {"configuration", ConfigurationWord(request.configuration)},
      {"frets", request.fretCount},
      {"dulcimer_scale", request.dulcimerScale == DulcimerScale::None
                             ? nlohmann::ordered_json(nullptr)
                             : nlohmann::ordered_json(NamedOf(kDulcimerScaleWords, request.dulcimerScale)->word)},
      {"scale",
       {{"value", request.scale.value}, {"unit", UnitSymbol(request.scale.unit)}, {"text", request.scale.text}}},
      {"units", UnitSymbol(request.outputUnit)},
      {"divisions", DivisionsJson(request.tuning)},
      {"scala", std::holds_alternative<ScalaFile>(request.tuning)
                    ? nlohmann::ordered_json(std::get<ScalaFile>(request.tuning).name)
                    : nlohmann::ordered_json(nullptr)},
  };
  if (const auto* equal = std::get_if<EqualDivisions>(&request.tuning); equal != nullptr && !equal->OfTheOctave()) {
    json["request"]["period"] = equal->periodText;
  }
  if (!request.addedFrets.empty()) json["request"]["added"] = request.addedFrets;
  if (request.strings && !request.strings->openSteps.empty())
    json["request"]["open_steps"] = request.strings->openSteps;
  if (request.justMode) {
    json["request"]["intonation"] = "just";
    json["request"]["mode"] = NamedOf(kModeWords, *request.justMode)->word;
  }
  if (request.fanning) {
    json["request"]["fanned"] = {
        {"bass_scale",
         {{"value", request.fanning->bassScale.value},
          {"unit", UnitSymbol(request.fanning->bassScale.unit)},
          {"text", request.fanning->bassScale.text}}},
        {"perpendicular", request.fanning->squareAtBridge ? nlohmann::ordered_json("bridge")
                                                          : nlohmann::ordered_json(request.fanning->perpendicular)},
        {"strings", request.strings->count},
        {"string_spread_mm", request.strings->nutSpread.Mm()},
        {"bridge_spacing_mm", request.strings->bridgeSpacing.Mm()}};
  }
  json["frets"] = nlohmann::ordered_json::array();
  const std::optional<Fretboard>& board = design.board;
  const Rows rows = RowsOf(request, design.positions, board);
  for (const std::vector<Cell>& cells : rows.cells) {
    nlohmann::ordered_json row;
    for (std::size_t i = 0; i < cells.size(); ++i) row[rows.names[i]] = JsonCell(cells[i]);
    json["frets"].push_back(row);
  }
  if (board) {
    json["board"] = BoardOf(request, *board);
    json["strings"] = StringsOf(*board, design.positions);
    json["markers"] = MarkersOf(*board);
    if (HasBentFrets(*board)) json["fretlets"] = JsonRows(FretletRowsOf(*board, request.board.zeroFret.has_value()));
  }
  if (design.intonation) AddIntonation(json, request, *design.intonation);
  WithoutNegativeZeros(json);
  return json.dump(2) + "\n";
}

namespace {

// Columns right-aligned under their headings, two spaces apart.
std::string AlignedTable(const std::vector<std::string>& headings, const std::vector<std::vector<std::string>>& lines) {
  std::vector<std::size_t> widths(headings.size());
  for (std::size_t column = 0; column < widths.size(); ++column) {
    widths[column] = CharactersIn(headings[column]);
    for (const auto& line : lines) widths[column] = std::max(widths[column], CharactersIn(line[column]));
  }
  const auto row = [&widths](const std::vector<std::string>& cells) {
    std::string text;
    for (std::size_t column = 0; column < cells.size(); ++column)
      text += (column ? "  " : "") + PaddedLeft(cells[column], widths[column]);
    return text + "\n";
  };
  std::string text = row(headings);
  for (const auto& line : lines) text += row(line);
  return text;
}

std::string MillimetresText(double millimetres) { return ExactNumber(millimetres) + " mm"; }

// The board's strings at the nut, its markers, and what its slots and ends are.
std::string BoardText(const WorkshopRequest& request, const Fretboard& board) {
  const int decimals = DecimalsFor(request.outputUnit);
  const std::string unit = UnitSymbol(request.outputUnit);
  const StringGeometry& strings = board.strings;
  std::vector<std::vector<std::string>> lines;
  // Each string by its number and, where a string set gives it, its note: "6 E2".
  const std::vector<StringSpec>* set = request.intonation ? &request.intonation->strings : nullptr;
  for (std::size_t i = 0; i < strings.scales.size(); ++i) {
    const bool noted = set != nullptr && set->size() == strings.scales.size();
    lines.push_back({std::to_string(PlayersNumber(i, strings.scales.size())) + (noted ? " " + (*set)[i].pitch : ""),
                     strings.gauges.empty() ? "" : FixedNumber(strings.gauges[i], decimals),
                     FixedNumber(strings.scales[i], decimals), FixedNumber(board.nutSlots[i].fromBassEdge, decimals),
                     FixedNumber(board.nutSlots[i].fromCentre, decimals)});
  }
  std::string text =
      "\nstrings, bass first, 1 the highest; nut slots from the nut's bass end and from the centre line (" + unit +
      ")\n" + AlignedTable({"string", "gauge", "scale", "from bass end", "from centre"}, lines);
  if (!board.markers.empty()) {
    lines.clear();
    for (const BoardMarker& marker : board.markers) {
      for (const BoardPoint dot : marker.dots)
        lines.push_back(
            {std::to_string(marker.fret), "face", FixedNumber(dot.x, decimals), FixedNumber(dot.y, decimals)});
      for (const BoardPoint dot : marker.sideDots)
        lines.push_back(
            {std::to_string(marker.fret), "side", FixedNumber(dot.x, decimals), FixedNumber(dot.y, decimals)});
    }
    text += "\nmarkers, " + MillimetresText(request.board.markerSize.Mm()) +
            " across; x from the nut, y from the centre line (" + unit + ")\n" +
            AlignedTable({"fret", "dot", "x", "y"}, lines);
  }
  if (HasBentFrets(board)) {
    lines.clear();
    const Rows fretlets = FretletRowsOf(board, request.board.zeroFret.has_value());
    for (const std::vector<Cell>& cells : fretlets.cells) {
      lines.push_back({std::get<std::string>(cells[1]), std::get<std::string>(cells[2])});
      for (std::size_t i = 3; i < 8; ++i) lines.back().push_back(FixedNumber(std::get<double>(cells[i]), decimals));
      lines.back().push_back(FixedNumber(std::get<double>(cells[8]), 2));
    }
    text +=
        "\nslots, each with the strings it crosses and the most one plays off its note; x from the nut, y from the "
        "centre line (" +
        unit + ")\n" +
        AlignedTable({"fret", "strings", "bass x", "bass y", "treble x", "treble y", "length", "worst cents"}, lines);
  }
  const BoardShape& shape = request.board;
  text += "\nboard: " + FixedNumber(board.nut.trebleEnd.y - board.nut.bassEnd.y, decimals) + " " + unit +
          " wide at the nut, " + FixedNumber(board.end.trebleEnd.y - board.end.bassEnd.y, decimals) + " " + unit +
          " at its end";
  if (shape.zeroFret) text += "; a zero fret, the nut " + MillimetresText(shape.zeroFret->Mm()) + " behind it";
  text += "\nslots: ";
  text += shape.slotStop.Mm() > 0 ? "stopping " + MillimetresText(shape.slotStop.Mm()) + " short of the edges"
                                  : std::string("edge to edge");
  if (shape.tang.Mm() > 0) text += ", " + MillimetresText(shape.tang.Mm()) + " wide";
  if (shape.tangDepth.Mm() > 0) text += ", " + MillimetresText(shape.tangDepth.Mm()) + " deep";
  return text + "\n";
}

// Every fret on every string: a row a fret, a column a string.
std::string CentsGrid(const IntonationResult& intonation, bool compensated) {
  std::vector<std::string> headings{"fret"};
  for (const StringIntonation& string : intonation.strings) headings.push_back(std::to_string(string.string));
  std::vector<std::vector<std::string>> lines;
  for (std::size_t fret = 0; fret < intonation.strings.front().before.size(); ++fret) {
    lines.push_back({std::to_string(fret + 1)});
    for (const StringIntonation& string : intonation.strings) {
      lines.back().push_back(SignedNumber(compensated ? string.after[fret] : string.before[fret], 2));
    }
  }
  return AlignedTable(headings, lines);
}

// Every compensated fret's offset on every string, and what it gains each string.
std::string FretOffsetsText(const IntonationResult& intonation, MeasureUnit unit) {
  std::vector<std::string> headings{"fret"};
  for (const StringIntonation& string : intonation.strings) headings.push_back(std::to_string(string.string));
  std::vector<std::vector<std::string>> lines;
  for (std::size_t fret = 0; fret < intonation.strings.front().fretOffsets.size(); ++fret) {
    lines.push_back({std::to_string(fret + 1)});
    for (const StringIntonation& string : intonation.strings)
      lines.back().push_back(SignedNumber(string.fretOffsets[fret], DecimalsFor(unit) + 1));
  }
  std::string text = "\nfrets compensated on each string: each fret's offset from the straight fret (" +
                     std::string(UnitSymbol(unit)) + ", positive: toward the bridge)\n" + AlignedTable(headings, lines);
  std::vector<std::vector<std::string>> gains;
  for (const StringIntonation& string : intonation.strings) {
    gains.push_back({std::to_string(string.string), string.pitch, FixedNumber(string.straightFrets.rms, 2),
                     FixedNumber(string.straightFrets.worst, 2), FixedNumber(string.compensatedFrets.rms, 2),
                     FixedNumber(string.compensatedFrets.worst, 2)});
  }
  text += "\nevery fret, cents off its target: straight frets with the setbacks, and compensated frets\n" +
          AlignedTable({"string", "pitch", "RMS before", "worst before", "RMS after", "worst after"}, gains);
  if (intonation.chordBeats.empty()) return text;
  std::vector<std::vector<std::string>> chords;
  for (const ChordBeat& beat : intonation.chordBeats) {
    chords.push_back({beat.chord, std::to_string(beat.lowString) + "-" + std::to_string(beat.highString), beat.interval,
                      FixedNumber(beat.beforeHz, 2), FixedNumber(beat.afterHz, 2)});
  }
  return text +
         "\nbeats of each chord's thirds and fifths (Hz): straight frets with the setbacks, and compensated frets\n" +
         AlignedTable({"chord", "strings", "interval", "before", "after"}, chords);
}

// The setbacks and what they gain, the saddle line, the cents, the measured moves, and
// what is approximate.
std::string IntonationText(const WorkshopRequest& request, const IntonationResult& intonation) {
  const Intonation& asked = *request.intonation;
  const int decimals = DecimalsFor(request.outputUnit);
  const std::string unit = UnitSymbol(request.outputUnit);
  const MeasureUnit outputUnit = request.outputUnit;
  std::string text;
  if (!intonation.strings.empty()) {
    text += "\n" +
            std::string(intonation.physics
                            ? "compensation fitted over frets 1 to " + std::to_string(asked.fitFrets) + " from " +
                                  asked.source + " (action " + MillimetresText(asked.actionNut.Mm()) + " at the nut, " +
                                  MillimetresText(asked.saddleHeight.Mm()) + " at the saddle)"
                            : std::string("compensation as given")) +
            "; setbacks in " + unit + ", RMS in cents\n";
    std::vector<std::vector<std::string>> lines;
    for (const StringIntonation& string : intonation.strings) {
      lines.push_back({std::to_string(string.string), string.pitch,
                       FixedNumber(FromMillimetres(string.setbacks.saddleMm, outputUnit), decimals),
                       FixedNumber(FromMillimetres(string.setbacks.nutMm, outputUnit), decimals),
                       intonation.physics ? FixedNumber(string.rmsBefore, 2) : "",
                       intonation.physics ? FixedNumber(string.rmsAfter, 2) : ""});
    }
    text += AlignedTable({"string", "pitch", "saddle setback", "nut", "RMS before", "RMS after"}, lines);
  }
  if (intonation.saddleLine) {
    const SaddleLine& line = *intonation.saddleLine;
    text += "saddle line: " + FixedNumber(line.bassBehind, decimals) + " " + unit +
            " behind the bridge at the bass string, " + FixedNumber(line.trebleBehind, decimals) + " " + unit +
            " at the treble, " + FixedNumber(line.angleDegrees, 2) + " degrees to the square\n";
  }
  if (intonation.physics) {
    text += "\ncents each fret plays, uncompensated (positive: sharp)\n" + CentsGrid(intonation, false);
    text += "\ncents each fret plays, compensated\n" + CentsGrid(intonation, true);
  }
  if (intonation.compensatedFrets) text += FretOffsetsText(intonation, outputUnit);
  if (!intonation.measuredMovesMm.empty()) {
    std::vector<std::vector<std::string>> lines;
    for (std::size_t i = 0; i < intonation.measuredMovesMm.size(); ++i) {
      lines.push_back({std::to_string(PlayersNumber(i, intonation.measuredMovesMm.size())),
                       SignedNumber(asked.measured12Cents[i], 1),
                       SignedNumber(FromMillimetres(intonation.measuredMovesMm[i], outputUnit), decimals)});
    }
    text += "\nsaddle moves from the errors measured at fret 12 (" + unit + ", positive: away from the nut)\n" +
            AlignedTable({"string", "cents", "move"}, lines);
  }
  for (const std::string& note : intonation.notes) text += "note: " + note + "\n";
  return text;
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

}  // namespace

std::string TextOf(const Design& design) {
  const WorkshopRequest& request = design.request;
  const std::vector<FretPosition>& positions = design.positions;
  const int decimals = DecimalsFor(request.outputUnit);
  const std::string unit = UnitSymbol(request.outputUnit);
  const bool inches = request.outputUnit == MeasureUnit::Inches;
  // The figure to cut to first; the full-screen program's mark last, named for what it is.
  std::vector<std::string> headings = {"fret", "from nut (" + unit + ")"};
  if (inches) headings.push_back("to 1/64");
  headings.insert(headings.end(), {"from bridge", "screen mark", "off (cents)"});
  if (request.justMode) headings.insert(headings.end(), {"equal from nut", "from equal (cents)"});
  if (request.fanning) headings.insert(headings.end(), {"treble from nut", "bass from nut", "angle"});
  const std::optional<Fretboard>& board = design.board;
  if (board) headings.insert(headings.end(), {"width", "slot"});
  std::vector<std::vector<std::string>> lines;
  for (std::size_t i = 0; i < positions.size(); ++i) {
    const FretPosition& p = positions[i];
    lines.push_back({p.label, FixedNumber(p.fromNut, decimals)});
    if (inches) lines.back().push_back(NearestSixtyFourth(p.fromNut));
    lines.back().insert(lines.back().end(),
                        {FixedNumber(p.fromBridge, decimals), p.shown, SignedNumber(p.errorCents, 2)});
    if (request.justMode)
      lines.back().insert(lines.back().end(),
                          {FixedNumber(p.equalFromNut, decimals), SignedNumber(p.centsFromEqual, 2)});
    if (request.fanning) {
      lines.back().insert(lines.back().end(), {FixedNumber(board->frets[i].fanned->trebleFromNut, decimals),
                                               FixedNumber(board->frets[i].fanned->bassFromNut, decimals),
                                               FixedNumber(board->frets[i].fanned->angleDegrees, 2)});
    }
    if (board)
      lines.back().insert(lines.back().end(), {FixedNumber(board->frets[i].width, decimals),
                                               FixedNumber(board->frets[i].slotLength, decimals)});
  }
  std::string text = "TALVO: " + RequestTitle(request) + "\n\n" + AlignedTable(headings, lines);
  if (board) text += BoardText(request, *board);
  if (design.intonation) text += IntonationText(request, *design.intonation);
  return text;
}

}  // namespace talvo
