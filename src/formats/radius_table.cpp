// The board's radius at every fret: the radius on the centre line, how far the top drops
// at the fret's ends, and a slot's depth there where it is cut flat before the board is
// radiused (the edges shallow by the drop) as against one that follows the radius, as the
// G-code cuts it; the board's end, and the radius projected to the bridge.
#include "formats/table_rows.h"

#include <cmath>

#include "formats/table_formats.h"
#include "frets/board_radius.h"

namespace talvo {
namespace {

struct RadiusRow {
  std::string fret, label;
  double x = 0;  // along the centre line
  double radius = 0;
  double bassDrop = 0, trebleDrop = 0;
  bool onBoard = true;  // the bridge's radius is only projected
};

std::vector<RadiusRow> RadiusRowsOfBoard(const Design& design) {
  const MeasureUnit unit = design.Unit();
  const BoardRadius& radius = *design.request.board.radius;
  const double endMm = BoardEndMm(design);
  const auto at = [&](double xInUnit) {
    return FromMillimetres(RadiusAtMm(radius, InMillimetres(xInUnit, unit), endMm), unit);
  };
  const auto drop = [&](BoardPoint point) {
    return FromMillimetres(DropMm(radius, endMm, InMillimetres(point.x, unit), InMillimetres(point.y, unit)), unit);
  };
  std::vector<RadiusRow> rows;
  const Fretboard& board = *design.board;
  const auto add = [&](std::string fret, std::string label, const CrossLine& line) {
    const double x = OnCentreLine(line).x;
    rows.push_back({std::move(fret), std::move(label), x, at(x), drop(line.bassEnd), drop(line.trebleEnd), true});
  };
  for (const BoardFret& fret : board.frets) add(std::to_string(fret.fret), fret.label, fret.line);
  add("", "end", board.end);
  const double bridge = OnCentreLine(board.bridge).x;
  rows.push_back({"", "bridge", bridge, at(bridge), 0, 0, false});
  return rows;
}

double SlotDepth(const Design& design) {
  const Length tang = design.request.board.tangDepth;
  return (tang > Length() ? tang : kSlotDepthUnlessTold).In(design.Unit());
}

}  // namespace

Rows RadiusRowsOf(const Design& design) {
  Rows rows{{"fret", "label", "x", "radius", "bass_drop", "treble_drop", "slot_depth", "flat_slot_bass_depth",
             "flat_slot_treble_depth"},
            {}};
  const double depth = SlotDepth(design);
  for (const RadiusRow& row : RadiusRowsOfBoard(design)) {
    const Cell none = std::string();
    rows.cells.push_back({row.fret, row.label, row.x, row.radius, row.onBoard ? Cell(row.bassDrop) : none,
                          row.onBoard ? Cell(row.trebleDrop) : none, row.onBoard ? Cell(depth) : none,
                          row.onBoard ? Cell(depth - row.bassDrop) : none,
                          row.onBoard ? Cell(depth - row.trebleDrop) : none});
  }
  return rows;
}

std::string RadiusText(const Design& design) {
  const int decimals = DecimalsFor(design.Unit());
  const std::string unit = UnitSymbol(design.Unit());
  const double depth = SlotDepth(design);
  std::vector<std::vector<std::string>> lines;
  for (const RadiusRow& row : RadiusRowsOfBoard(design)) {
    lines.push_back({row.label, FixedNumber(row.x, decimals), FixedNumber(row.radius, decimals)});
    if (!row.onBoard) {
      lines.back().insert(lines.back().end(), {"projected", "-", "-", "-"});
      continue;
    }
    lines.back().insert(
        lines.back().end(),
        {FixedNumber(row.bassDrop, decimals + 1), FixedNumber(row.trebleDrop, decimals + 1),
         FixedNumber(depth - row.bassDrop, decimals + 1), FixedNumber(depth - row.trebleDrop, decimals + 1)});
  }
  return "the board's radius at each fret along the centre line, the top's drop at the fret's ends, and a slot cut " +
         FixedNumber(depth, decimals + 1) + " " + unit +
         " deep on the centre before the board is radiused, at its ends (the G-code's slots follow the radius, as "
         "deep everywhere) (" +
         unit + ")\n" +
         AlignedTable({"fret", "x", "radius", "bass drop", "treble drop", "flat slot bass", "flat slot treble"}, lines);
}

}  // namespace talvo
