// The tables as a whole: the CSV of the one asked for, the JSON of every table the request
// has, and the text a person reads; each table's own rows are in the file of its name.
#include "formats/table_formats.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <variant>

#include <nlohmann/json.hpp>

#include "formats/table_rows.h"
#include "frets/compensation.h"
#include "frets/dulcimer_frets.h"
#include "frets/fret_slots.h"
#include "frets/fretboard.h"
#include "frets/option_names.h"

namespace talvo {
namespace {

// ", open on steps 0,5,10,15,19,24" where each string has its own.
std::string OpenStepsTitle(const WorkshopRequest& request) {
  // The result is empty without strings or open steps, so RequestTitle can append it
  // unconditionally.
  if (!request.strings || request.strings->openSteps.empty()) return "";
  std::string steps;
  // The comma goes in front of each step but the first, so 0, 5 and 10 become "0,5,10" with
  // nothing to trim at the end.
  for (const int step : request.strings->openSteps) steps += (steps.empty() ? "" : ",") + std::to_string(step);
  return ", open on steps " + steps;
}

// The divisions as a whole number where they are one.
nlohmann::ordered_json DivisionsJson(const Tuning& tuning) {
  // get_if gives null for the tuning's other alternatives, such as a Scala file or a chart, and
  // those are written as 12.
  const auto* equal = std::get_if<EqualDivisions>(&tuning);
  if (equal == nullptr) return 12;
  // A figure equal to its own floor is written as an integer, so 19 steps read 19 in the JSON and
  // not 19.0. A fractional one such as 12.5 keeps its fraction and goes through TidyNumber.
  if (equal->steps == std::floor(equal->steps)) return static_cast<int>(equal->steps);
  return TidyNumber(equal->steps);
}

}  // namespace

// The title grows clause by clause, each bringing its own leading comma or blank, so one that does
// not apply leaves no gap. The order of the statements is the order of the words. A fanned request
// returns early, because its clause already names both scales and the number of strings.
std::string RequestTitle(const WorkshopRequest& request) {
  std::string title =
      std::string(ConfigurationTitle(request.configuration)) + ", " + std::to_string(request.fretCount) + " frets";
  // NamedOf's result is dereferenced at once, so each DulcimerScale other than None needs an entry
  // in kDulcimerScaleWords.
  if (request.dulcimerScale != DulcimerScale::None)
    title += std::string(" (") + NamedOf(kDulcimerScaleWords, request.dulcimerScale)->word + ")";
  const auto* scala = std::get_if<ScalaFile>(&request.tuning);
  const auto* equal = std::get_if<EqualDivisions>(&request.tuning);
  if (scala != nullptr) title += ", tuning " + scala->name;
  if (const auto* chart = std::get_if<ChartFile>(&request.tuning)) title += ", chart " + chart->name;
  // The usual pitch of 440 Hz goes unsaid; JsonOf leaves it out by the same test.
  if (request.referenceHz != 440) title += ", A4 = " + ExactNumber(request.referenceHz) + " Hz";
  // Added frets are named for the diatonic configuration alone, whereas JsonOf lists them whenever
  // there are some.
  if (!request.addedFrets.empty() && request.configuration == Configuration::Diatonic) {
    title += ", added";
    for (const int fret : request.addedFrets) title += " " + AddedFretLabel(fret, request.plusLabels);
  }
  if (request.justMode)
    title += std::string(", just intonation for the ") + NamedOf(kModeWords, *request.justMode)->word + " mode";
  // The null test has to come first, as a Scala or chart tuning has no step count to read.
  // Twelve-tone tuning is taken as the ordinary case and left out of the title.
  if (equal != nullptr && !IsTwelveTone(request.tuning)) {
    title +=
        ", " + ExactNumber(equal->steps) + " divisions of " + (equal->OfTheOctave() ? "the octave" : equal->periodText);
  }
  // The strings are dereferenced here without a test of their own, so a request with fanning must
  // also carry strings.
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

// The last place is worth 0.0001 in (0.00254 mm), 0.001 cm (0.01 mm) or 0.01 mm, so each unit
// resolves a hundredth of a millimetre or finer.
int DecimalsFor(MeasureUnit unit) { return unit == MeasureUnit::Inches ? 4 : unit == MeasureUnit::Centimetres ? 3 : 2; }

namespace {

// Gut frets: each fret's gauge, and without a string set what its height adds to the note.
void AddGutColumns(Rows& rows, const Design& design) {
  // The gauges are listed by fret with no entry for the nut, while the rows start with the nut.
  const std::vector<Length>& gauges = design.request.board.fretGauges;
  if (gauges.empty()) return;
  const bool heights = !design.fretHeightCents.empty();
  rows.names.push_back("gauge_mm");
  if (heights) rows.names.push_back("height_cents");
  // Row 0 is the nut and gets empty cells, which keep it as long as the list of names. Row 1 takes
  // gauges[0], row 2 gauges[1], and so on, so both lists need at least one entry fewer than there
  // are rows.
  for (std::size_t k = 0; k < rows.cells.size(); ++k) {
    rows.cells[k].push_back(k == 0 ? Cell(std::string()) : Cell(gauges[k - 1].Mm()));
    if (heights) rows.cells[k].push_back(k == 0 ? Cell(std::string()) : Cell(design.fretHeightCents[k - 1]));
  }
}

// The CSV and the JSON both take their fret rows from here, so their columns agree. The gut
// columns are appended last, which leaves the places of the earlier columns unchanged for scripts
// that count on them.
Rows FretRowsOf(const Design& design) {
  Rows rows = RowsOf(design.request, design.positions, design.board);
  AddGutColumns(rows, design);
  return rows;
}

}  // namespace

// Only the chosen table's rows are built, then written in one common form. The board and the
// intonation are dereferenced as the table needs them, so the caller must ask only for a table
// whose part the design has.
std::string CsvOf(const Design& design, TableKind table) {
  const auto rowsOf = [&]() {
    switch (table) {
      // The frets leave the switch for the return below it. With no default case, a compiler can
      // warn when a new TableKind is not handled here.
      case TableKind::Frets: break;
      case TableKind::Strings: return StringRowsOf(*design.board);
      case TableKind::Markers: return MarkerRowsOf(*design.board);
      case TableKind::Compensation: return CompensationRowsOf(design.request, *design.intonation);
      case TableKind::Cents: return CentsRowsOf(*design.intonation);
      case TableKind::Fretlets: return FretletRowsOf(*design.board, design.request.board.zeroFret.has_value());
      case TableKind::FretOffsets: return FretOffsetRowsOf(*design.intonation);
      case TableKind::Tension: return TensionRowsOf(design);
      case TableKind::Tuner: return TunerRowsOf(design);
      case TableKind::TunerOffsets: return TunerOffsetRowsOf(design);
      case TableKind::Radius: return RadiusRowsOf(design);
    }
    return FretRowsOf(design);
  };
  const Rows rows = rowsOf();
  std::string csv;
  // Names are joined as they are, while cells pass through CsvCell, so a column's name must hold
  // no comma or quote.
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
  // Negative zero compares equal to 0, so this catches both signs and stores the positive one;
  // otherwise the dump could show -0.0. Integers are not floats here and stay as they are.
  if (json.is_number_float() && json.get<double>() == 0) json = 0.0;
  // Arrays and objects are walked by reference, so nested figures change in place; strings, nulls
  // and other single values end the recursion.
  if (json.is_structured()) {
    for (auto& item : json) WithoutNegativeZeros(item);
  }
}

}  // namespace

// An ordered_json keeps its keys in the order they are inserted, so the order of the statements is
// the order of the output. The table asked for matters only to the tuner section; the others
// depend on what the request and the design hold.
std::string JsonOf(const Design& design, TableKind table) {
  const WorkshopRequest& request = design.request;
  nlohmann::ordered_json json;
  // These keys are present in every output, with null where a dulcimer scale or a Scala file does
  // not apply. The keys added after them appear only when they apply.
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
  if (const auto* chart = std::get_if<ChartFile>(&request.tuning)) json["request"]["chart"] = chart->name;
  if (request.referenceHz != 440) json["request"]["reference_hz"] = request.referenceHz;
  if (!request.addedFrets.empty()) json["request"]["added"] = request.addedFrets;
  if (request.strings && !request.strings->openSteps.empty())
    json["request"]["open_steps"] = request.strings->openSteps;
  if (request.justMode) {
    json["request"]["intonation"] = "just";
    json["request"]["mode"] = NamedOf(kModeWords, *request.justMode)->word;
  }
  // "perpendicular" is either the word "bridge" or a fret number, so a reader of the JSON must
  // accept both types.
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
  // Starting from an explicit array makes "frets" an empty list, not null, if there are no rows.
  json["frets"] = nlohmann::ordered_json::array();
  const std::optional<Fretboard>& board = design.board;
  const Rows rows = FretRowsOf(design);
  for (const std::vector<Cell>& cells : rows.cells) {
    nlohmann::ordered_json row;
    // A cell finds its key by its position, so a row must not be longer than the list of names.
    for (std::size_t i = 0; i < cells.size(); ++i) row[rows.names[i]] = JsonCell(cells[i]);
    json["frets"].push_back(row);
  }
  if (board) {
    json["board"] = BoardOf(request, *board);
    json["strings"] = StringsOf(*board, design.positions);
    json["markers"] = MarkersOf(*board);
    if (ListsItsSlots(*board)) json["fretlets"] = JsonRows(FretletRowsOf(*board, request.board.zeroFret.has_value()));
  }
  if (design.intonation) AddIntonation(json, request, *design.intonation);
  if (request.intonation && !request.intonation->strings.empty()) json["tension"] = JsonRows(TensionRowsOf(design));
  if (table == TableKind::Tuner || table == TableKind::TunerOffsets) json["tuner"] = TunerJson(design);
  if (board && request.board.radius) json["radius"] = JsonRows(RadiusRowsOf(design));
  // This has to follow the last section added, since a section put in later would keep its
  // negative zeros.
  WithoutNegativeZeros(json);
  return json.dump(2) + "\n";
}

// The tension, radius and tuner tables replace the whole text under the title. Any other table
// gives the same full text as the frets, with the board and intonation parts where the design has
// them.
std::string TextOf(const Design& design, TableKind table) {
  const WorkshopRequest& request = design.request;
  if (table == TableKind::Tension) return "TALVO: " + RequestTitle(request) + "\n\n" + TensionText(design);
  if (table == TableKind::Radius) return "TALVO: " + RequestTitle(request) + "\n\n" + RadiusText(design);
  if (table == TableKind::Tuner || table == TableKind::TunerOffsets)
    return "TALVO: " + RequestTitle(request) + "\n\n" + TunerText(design);
  const std::vector<FretPosition>& positions = design.positions;
  const int decimals = DecimalsFor(request.outputUnit);
  const std::string unit = UnitSymbol(request.outputUnit);
  const bool inches = request.outputUnit == MeasureUnit::Inches;
  // The figure to cut to first; the full-screen program's mark last, named for what it is.
  const bool named = std::holds_alternative<ChartFile>(request.tuning);
  // Headings and cells are built separately under the same conditions, so a column added to one
  // must be added to the other at the same place, or the figures after it stand under the wrong
  // heading.
  std::vector<std::string> headings = {"fret"};
  if (named) headings.push_back("name");
  headings.push_back("from nut (" + unit + ")");
  if (inches) headings.push_back("to 1/64");
  headings.insert(headings.end(), {"from bridge", "screen mark", "off (cents)"});
  if (request.justMode) headings.insert(headings.end(), {"equal from nut", "from equal (cents)"});
  if (request.fanning) headings.insert(headings.end(), {"treble from nut", "bass from nut", "angle"});
  const std::optional<Fretboard>& board = design.board;
  if (board) headings.insert(headings.end(), {"width", "slot"});
  const std::vector<Length>& gauges = request.board.fretGauges;
  if (!gauges.empty()) headings.push_back("gauge (mm)");
  if (!design.fretHeightCents.empty()) headings.push_back("height adds (cents)");
  std::vector<std::vector<std::string>> lines;
  // One index serves the positions and the board's frets, so both must run in the same order from
  // the nut. The gut lists lack the nut and are read at i - 1.
  for (std::size_t i = 0; i < positions.size(); ++i) {
    const FretPosition& p = positions[i];
    lines.push_back({p.label});
    if (named) lines.back().push_back(p.name);
    lines.back().push_back(FixedNumber(p.fromNut, decimals));
    if (inches) lines.back().push_back(NearestSixtyFourth(p.fromNut));
    lines.back().insert(lines.back().end(),
                        {FixedNumber(p.fromBridge, decimals), p.shown, SignedNumber(p.errorCents, 2)});
    if (request.justMode)
      lines.back().insert(lines.back().end(),
                          {FixedNumber(p.equalFromNut, decimals), SignedNumber(p.centsFromEqual, 2)});
    // Both the board and each fret's fanned part are dereferenced untested, so a fanned request
    // needs a design with a board whose frets all have that part.
    if (request.fanning) {
      lines.back().insert(lines.back().end(), {FixedNumber(board->frets[i].fanned->trebleFromNut, decimals),
                                               FixedNumber(board->frets[i].fanned->bassFromNut, decimals),
                                               FixedNumber(board->frets[i].fanned->angleDegrees, 2)});
    }
    if (board)
      lines.back().insert(lines.back().end(), {FixedNumber(board->frets[i].width, decimals),
                                               FixedNumber(board->frets[i].slotLength, decimals)});
    // The nut has no gauge, but it still needs a blank cell to fill its column.
    if (!gauges.empty()) lines.back().push_back(i == 0 ? "" : FixedNumber(gauges[i - 1].Mm(), 3));
    if (!design.fretHeightCents.empty())
      lines.back().push_back(i == 0 ? "" : SignedNumber(design.fretHeightCents[i - 1], 2));
  }
  std::string text = "TALVO: " + RequestTitle(request) + "\n\n" + AlignedTable(headings, lines);
  if (board) text += BoardTablesText(request, *board);
  if (design.intonation) text += IntonationText(request, *design.intonation);
  // The test is the same as for the height column, so the note that explains those figures comes
  // only when the column is there.
  if (!design.fretHeightCents.empty()) {
    text +=
        "\nwhat each gut fret's height adds to the note, for a typical nylon string (0.71 mm, 1.14 g/cm3, "
        "2.2 GPa, tuned to E4); give a " +
        std::string(kStringSetOption) + " to place the frets for your own strings\n";
  }
  return text;
}

}  // namespace talvo
