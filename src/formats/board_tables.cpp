// A board's own tables: its strings and nut slots, its slots and fretlets, its markers;
// the board as a whole in JSON and in text.
#include "formats/table_rows.h"

#include "formats/table_formats.h"
#include "frets/fret_slots.h"

namespace talvo {
namespace {

// The strings a slot crosses as players number them, from its bass end: "3" for one
// string, "6-1" for six.
std::string StringsCovered(const FretSlot& slot, std::size_t count) {
  // A slot counts its strings from 1 at the bass while PlayersNumber takes an index from 0, hence
  // the minus one: on six strings, first string 1 becomes index 0 and is shown as 6.
  const auto players = [count](int bassFirst) { return std::to_string(PlayersNumber(bassFirst - 1, count)); };
  return slot.firstString == slot.lastString ? players(slot.firstString)
                                             : players(slot.firstString) + "-" + players(slot.lastString);
}

// Each tied fret, and what each string plays on it or on its tastino (marked *).
std::string TiedText(const Fretboard& board) {
  // The columns run bass first, so six strings are headed 6 down to 1, in the order in which
  // tiedCents is indexed.
  std::vector<std::string> headings{"fret"};
  const std::size_t count = board.strings.scales.size();
  for (std::size_t i = 0; i < count; ++i) headings.push_back(std::to_string(PlayersNumber(i, count)));
  std::vector<std::vector<std::string>> lines;
  for (const BoardFret& fret : board.frets) {
    // A fret without cents is not a tied one and gets no row; the others must hold a value for
    // each string.
    if (fret.tiedCents.empty()) continue;
    lines.push_back({fret.label});
    for (std::size_t i = 0; i < count; ++i) {
      // OnTastino counts strings from 1, unlike tiedCents below, which is indexed from 0.
      const bool onTastino = OnTastino(fret, static_cast<int>(i + 1));
      lines.back().push_back((onTastino ? "*" : "") + SignedNumber(fret.tiedCents[i], 2));
    }
  }
  return "\ntied frets, each straight where it serves its strings best: the cents each string plays off its note "
         "there, or on its tastino (*)\n" +
         AlignedTable(headings, lines);
}

}  // namespace

// Each string of a board, bass first: its scale, its nut slot and every fret's distance
// from its nut and bridge.
nlohmann::ordered_json StringsOf(const Fretboard& board, const std::vector<FretPosition>& positions) {
  // The scales, gauges, nut slots, nut points, bridge points and ratios are parallel lists: index
  // i is the same string in each, bass first. The gauges alone may be empty.
  const StringGeometry& geometry = board.strings;
  nlohmann::ordered_json strings = nlohmann::ordered_json::array();
  for (std::size_t i = 0; i < geometry.scales.size(); ++i) {
    nlohmann::ordered_json frets = nlohmann::ordered_json::array();
    // A position and the ratio at the same index must be the same fret; the ratios need at least
    // as many entries as there are positions.
    for (std::size_t k = 0; k < positions.size(); ++k) {
      const BoardPoint point = geometry.FretPoint(i, k);
      // The ratio is the open string's length over the fretted length. On a scale of 650 a ratio
      // of 2 leaves 325 to the bridge and so 325 from the nut; a ratio of 1 is the nut itself.
      const double ratio = geometry.fretRatios[i][k];
      frets.push_back({{"fret", positions[k].fret},
                       {"from_nut", TidyNumber(geometry.scales[i] - geometry.scales[i] / ratio)},
                       {"from_bridge", TidyNumber(geometry.scales[i] / ratio)},
                       {"x", TidyNumber(point.x)},
                       {"y", TidyNumber(point.y)}});
    }
    // Without gauges the key stays and holds null, so a reader finds the same keys for any board.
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

// Face and side dots go into separate lists, and a marker lacking one kind keeps an empty list for
// it.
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
  // The request must have its strings: they are dereferenced here without a test, so a plain strip
  // must not be passed.
  const StringSet& set = *request.strings;
  nlohmann::ordered_json outline = nlohmann::ordered_json::array();
  for (const BoardPoint point : board.outline) outline.push_back(PointJson(point));
  // For the tang's width and depth zero means not given, which is written as null so that it
  // cannot be read as a measured zero.
  const auto optionalMm = [](double millimetres) {
    return millimetres > 0 ? nlohmann::ordered_json(millimetres) : nlohmann::ordered_json(nullptr);
  };
  // Keys ending in _mm are millimetres whatever the output unit, while nut_width, end_width and
  // the points stay in the output unit: a nut of 1.75 in gives nut_width 1.75 and nut_width_mm
  // 44.45. Widths are treble y less bass y, so -21 and 21 make 42, and a slanted nut is measured
  // straight across.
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

// The values go out unrounded, unlike those of StringsOf, and the cells must keep the order of the
// names above them.
Rows StringRowsOf(const Fretboard& board) {
  Rows rows{
      {"string", "gauge", "scale", "nut_from_bass_edge", "nut_from_centre", "nut_x", "bridge_x", "bridge_from_centre"},
      {}};
  const StringGeometry& strings = board.strings;
  for (std::size_t i = 0; i < strings.scales.size(); ++i) {
    // A missing gauge becomes an empty text cell, not a dropped one, which would shift the later
    // columns to the left.
    rows.cells.push_back({PlayersNumber(i, strings.scales.size()),
                          strings.gauges.empty() ? Cell(std::string()) : Cell(strings.gauges[i]), strings.scales[i],
                          board.nutSlots[i].fromBassEdge, board.nutSlots[i].fromCentre, board.nut.onStrings[i].x,
                          strings.bridge[i].x, strings.bridge[i].y});
  }
  return rows;
}

// Every slot a fret is cut as: the whole fret, or each of its fretlets; the zero fret's
// too, not the nut's.
Rows FretletRowsOf(const Fretboard& board, bool zeroFret) {
  Rows rows{
      {"fret", "label", "strings", "bass_end_x", "bass_end_y", "treble_end_x", "treble_end_y", "length", "worst_cents"},
      {}};
  // The extra column depends on the whole board, so its name and its cell in each row are added
  // under the same test; a row without it would fall short of the headings.
  const bool tied = IsTied(board);
  if (tied) rows.names.push_back("tastino");
  // Index 0 holds the nut, or the zero fret when there is one, and is passed over unless the
  // caller says there is one.
  for (std::size_t i = zeroFret ? 0 : 1; i < board.frets.size(); ++i) {
    const BoardFret& fret = board.frets[i];
    for (const FretSlot& slot : fret.slots) {
      // BoardTablesText picks these cells out by index and type, so a change of order here must be
      // made there too. The path must not be empty; its front is the bass end and its back the
      // treble end, and points between them are not listed.
      rows.cells.push_back({fret.fret, fret.label, StringsCovered(slot, board.strings.scales.size()),
                            slot.path.front().x, slot.path.front().y, slot.path.back().x, slot.path.back().y,
                            slot.length, slot.worstCents});
      if (tied) rows.cells.back().push_back(std::string(slot.tastino ? "yes" : "no"));
    }
  }
  return rows;
}

// Judged by what the frets carry and not by the request: one fret with cents for its strings is
// enough.
bool IsTied(const Fretboard& board) {
  return std::any_of(board.frets.begin(), board.frets.end(),
                     [](const BoardFret& fret) { return !fret.tiedCents.empty(); });
}

// One fret that is not straight is enough to list the slots of the whole board. Where all are
// straight and none is tied, the text leaves that table out.
bool ListsItsSlots(const Fretboard& board) {
  return IsTied(board) ||
         std::any_of(board.frets.begin(), board.frets.end(), [](const BoardFret& fret) { return !fret.line.straight; });
}

// One row for each dot, a marker's face dots before its side dots, so a double marker takes
// several rows with the same fret number.
Rows MarkerRowsOf(const Fretboard& board) {
  Rows rows{{"fret", "dot", "x", "y"}, {}};
  for (const BoardMarker& marker : board.markers) {
    for (const BoardPoint dot : marker.dots) rows.cells.push_back({marker.fret, std::string("face"), dot.x, dot.y});
    for (const BoardPoint dot : marker.sideDots) rows.cells.push_back({marker.fret, std::string("side"), dot.x, dot.y});
  }
  return rows;
}

// The board's strings at the nut, its markers, and what its slots and ends are.
std::string BoardTablesText(const WorkshopRequest& request, const Fretboard& board) {
  // Sets the decimals for lengths in the output unit; cents are given two decimals whatever the
  // unit.
  const int decimals = DecimalsFor(request.outputUnit);
  const std::string unit = UnitSymbol(request.outputUnit);
  const StringGeometry& strings = board.strings;
  std::vector<std::vector<std::string>> lines;
  // Each string by its number and, where a string set gives it, its note: "6 E2".
  const std::vector<StringSpec>* set = request.intonation ? &request.intonation->strings : nullptr;
  for (std::size_t i = 0; i < strings.scales.size(); ++i) {
    // Notes are paired with strings by index, so they are shown only when both lists have the same
    // size. Otherwise the strings get their numbers alone, and the set is not read past its end.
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
    // The same list of lines serves the tables in turn, so it is emptied before each reuse, after
    // the previous table has gone into the text.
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
  if (ListsItsSlots(board)) {
    lines.clear();
    // Reuses the rows of the slot table, so that both list the same slots under the same zero fret
    // rule.
    const Rows fretlets = FretletRowsOf(board, request.board.zeroFret.has_value());
    const bool tied = IsTied(board);
    for (const std::vector<Cell>& cells : fretlets.cells) {
      // Cell 0, the fret's number, is passed over: the label in cell 1 stands for it under the
      // heading "fret".
      lines.push_back({std::get<std::string>(cells[1]), std::get<std::string>(cells[2])});
      // Cells 3 to 7 are the four end coordinates and the length, all in the output unit; cell 8
      // is in cents and is formatted apart. With the two texts that makes eight columns, matching
      // the eight headings, and a tied board has a ninth.
      for (std::size_t i = 3; i < 8; ++i) lines.back().push_back(FixedNumber(std::get<double>(cells[i]), decimals));
      lines.back().push_back(FixedNumber(std::get<double>(cells[8]), 2));
      if (tied) lines.back().push_back(std::get<std::string>(cells[9]));
    }
    std::vector<std::string> headings{"fret",     "strings",  "bass x", "bass y",
                                      "treble x", "treble y", "length", "worst cents"};
    if (tied) {
      headings.push_back("tastino");
      // Appended before the slot table is, so the cents of the tied frets come first in the text.
      text += TiedText(board);
    }
    text +=
        "\nslots, each with the strings it crosses and the most one plays off its note; x from the nut, y from the "
        "centre line (" +
        unit + ")\n" + AlignedTable(headings, lines);
  }
  const BoardShape& shape = request.board;
  text += "\nboard: " + FixedNumber(board.nut.trebleEnd.y - board.nut.bassEnd.y, decimals) + " " + unit +
          " wide at the nut, " + FixedNumber(board.end.trebleEnd.y - board.end.bassEnd.y, decimals) + " " + unit +
          " at its end";
  if (shape.zeroFret) text += "; a zero fret, the nut " + MillimetresText(shape.zeroFret->Mm()) + " behind it";
  text += "\nslots: ";
  // A stop of zero means slots that run the full width, and is put in words instead of as 0 mm.
  text += shape.slotStop.Mm() > 0 ? "stopping " + MillimetresText(shape.slotStop.Mm()) + " short of the edges"
                                  : std::string("edge to edge");
  // Width and depth each appear only when given. The wire's own tang is quoted between them, since
  // the slot's figures are held separately from the wire's and may differ.
  if (shape.tang.Mm() > 0) text += ", " + MillimetresText(shape.tang.Mm()) + " wide";
  if (shape.wire) {
    text += " for the wire " + shape.wire->name + " (its tang " + MillimetresText(shape.wire->tangWidth.Mm()) +
            " wide, " + MillimetresText(shape.wire->tangDepth.Mm()) + " deep; " + shape.wire->source + ")";
  }
  if (shape.tangDepth.Mm() > 0) text += ", " + MillimetresText(shape.tangDepth.Mm()) + " deep";
  // Each block opens with a newline and the last sentence has none after it, so the one added here
  // ends the text.
  return text + "\n";
}

}  // namespace talvo
