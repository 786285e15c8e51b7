// The board's outline, frets, slots and markers from its strings and the fret positions.
#include "frets/fretboard.h"

#include <cmath>
#include <numbers>

namespace talvo {
namespace {

BoardPoint Between(BoardPoint a, BoardPoint b, double share) {
  return {a.x + (b.x - a.x) * share, a.y + (b.y - a.y) * share};
}

// The point of string i at board position x, on the string's line (before its nut too).
BoardPoint OnStringAt(const StringGeometry& strings, std::size_t i, double x) {
  const BoardPoint nut = strings.nut[i], bridge = strings.bridge[i];
  return Between(nut, bridge, (x - nut.x) / (bridge.x - nut.x));
}

// Where the line through `at` in the direction `along` meets the edge's line.
BoardPoint Meeting(BoardPoint at, BoardPoint along, const BoardEdge& edge) {
  const double edgeX = edge.to.x - edge.from.x, edgeY = edge.to.y - edge.from.y;
  const double denominator = along.x * edgeY - along.y * edgeX;
  const double t = ((edge.from.x - at.x) * edgeY - (edge.from.y - at.y) * edgeX) / denominator;
  return {at.x + along.x * t, at.y + along.y * t};
}

// Its outer segments, carried on to the edges; square across a board of one string.
void EndOnEdges(CrossLine& line, const BoardEdge& bass, const BoardEdge& treble) {
  const std::vector<BoardPoint>& points = line.onStrings;
  const std::size_t last = points.size() - 1;
  const BoardPoint square{0, 1};
  const BoardPoint bassward = last == 0 ? square : BoardPoint{points[1].x - points[0].x, points[1].y - points[0].y};
  const BoardPoint trebleward =
      last == 0 ? square : BoardPoint{points[last].x - points[last - 1].x, points[last].y - points[last - 1].y};
  line.bassEnd = Meeting(points.front(), bassward, bass);
  line.trebleEnd = Meeting(points.back(), trebleward, treble);
}

CrossLine AtRatio(const StringGeometry& strings, double ratio) {
  CrossLine line;
  for (std::size_t i = 0; i < strings.scales.size(); ++i) line.onStrings.push_back(strings.At(i, ratio));
  return line;
}

// The same line moved along the board by `dx`, each point staying on its string.
CrossLine Moved(const StringGeometry& strings, const CrossLine& line, double dx) {
  CrossLine moved;
  for (std::size_t i = 0; i < line.onStrings.size(); ++i) moved.onStrings.push_back(OnStringAt(strings, i, line.onStrings[i].x + dx));
  return moved;
}

CrossLine EndOf(const WorkshopRequest& request, const std::vector<FretPosition>& positions, const StringGeometry& strings,
                const std::vector<CrossLine>& frets) {
  const BoardEnd& end = request.board.end;
  switch (end.kind) {
    case BoardEnd::Kind::Bridge: break;
    case BoardEnd::Kind::PastLastFret: return Moved(strings, frets.back(), end.past.In(request.outputUnit));
    case BoardEnd::Kind::AtFret: return frets[FretLabelled(positions, end.fret).value_or(frets.size() - 1)];
  }
  CrossLine bridge;
  bridge.onStrings = strings.bridge;
  return bridge;
}

double Distance(BoardPoint a, BoardPoint b) { return std::hypot(b.x - a.x, b.y - a.y); }

BoardFret FretOf(const FretPosition& position, const CrossLine& line, double slotStop) {
  BoardFret fret{position.fret, position.label, line, line.bassEnd, line.trebleEnd, line.trebleEnd.y - line.bassEnd.y, 0};
  const double length = Distance(line.bassEnd, line.trebleEnd);
  fret.bassSlotEnd = Between(line.bassEnd, line.trebleEnd, slotStop / length);
  fret.trebleSlotEnd = Between(line.trebleEnd, line.bassEnd, slotStop / length);
  fret.slotLength = length - 2 * slotStop;
  return fret;
}

FannedEnds FannedEndsOf(const StringGeometry& geometry, double ratio) {
  FannedEnds ends;
  ends.trebleFromBridge = geometry.scales.back() / ratio;
  ends.trebleFromNut = geometry.scales.back() - ends.trebleFromBridge;
  ends.bassFromBridge = geometry.scales.front() / ratio;
  ends.bassFromNut = geometry.scales.front() - ends.bassFromBridge;
  const BoardPoint high = geometry.At(geometry.scales.size() - 1, ratio);
  const BoardPoint low = geometry.At(0, ratio);
  ends.angleDegrees = std::atan2(low.x - high.x, high.y - low.y) * 180 / std::numbers::pi;
  return ends;
}

// Midway between the fret and the one before it, on the line across the board there:
// at its middle, or at a quarter and three quarters of it for a double; on the bass edge
// midway, or at a third and two thirds of the way, for the side dots.
BoardMarker MarkerOf(const MarkerPlace& place, const BoardFret& before, const BoardFret& fret) {
  const BoardPoint bass = Between(before.line.bassEnd, fret.line.bassEnd, 0.5);
  const BoardPoint treble = Between(before.line.trebleEnd, fret.line.trebleEnd, 0.5);
  BoardMarker marker{place.fret, place.isDouble, {}, {}};
  if (!place.isDouble) {
    marker.dots.push_back(Between(bass, treble, 0.5));
    marker.sideDots.push_back(bass);
    return marker;
  }
  marker.dots = {Between(bass, treble, 0.25), Between(bass, treble, 0.75)};
  marker.sideDots = {Between(before.line.bassEnd, fret.line.bassEnd, 1.0 / 3), Between(before.line.bassEnd, fret.line.bassEnd, 2.0 / 3)};
  return marker;
}

}  // namespace

namespace {

// Where a line across the board crosses the centre line.
BoardPoint OnCentre(const CrossLine& line) { return Between(line.bassEnd, line.trebleEnd, -line.bassEnd.y / (line.trebleEnd.y - line.bassEnd.y)); }

std::vector<BoardPoint> OutlineOf(const CrossLine& nut, const CrossLine& end) {
  return {nut.bassEnd, end.bassEnd, end.trebleEnd, nut.trebleEnd};
}

std::vector<MarkerPlace> Repeating(int lastFret, int period, const std::vector<MarkerPlace>& pattern) {
  std::vector<MarkerPlace> markers;
  for (int start = 0; start < lastFret; start += period) {
    for (const MarkerPlace& place : pattern) {
      if (start + place.fret <= lastFret) markers.push_back({start + place.fret, place.isDouble});
    }
  }
  return markers;
}

}  // namespace

bool HasBoard(const WorkshopRequest& request) { return request.strings.has_value(); }

CrossLine CrossLineAt(const Fretboard& board, double ratio) {
  CrossLine line = AtRatio(board.strings, ratio);
  EndOnEdges(line, board.bassEdge, board.trebleEdge);
  return line;
}

std::optional<std::size_t> FretLabelled(const std::vector<FretPosition>& positions, int number) {
  const std::string label = std::to_string(number);
  for (std::size_t i = 1; i < positions.size(); ++i) {
    if (positions[i].label == label) return i;
  }
  return std::nullopt;
}

std::vector<MarkerPlace> GuitarMarkers(int lastFret) { return Repeating(lastFret, 12, {{3, false}, {5, false}, {7, false}, {9, false}, {12, true}}); }

std::vector<MarkerPlace> DulcimerMarkers(int lastFret) {
  return Repeating(lastFret, 14, {{3, false}, {5, false}, {7, false}, {10, false}, {12, true}, {14, false}});
}

Fretboard FretboardOf(const WorkshopRequest& request, const std::vector<FretPosition>& positions) {
  Fretboard board;
  board.strings = StringGeometryOf(request, positions);
  const StringGeometry& strings = board.strings;
  const MeasureUnit unit = request.outputUnit;
  std::vector<CrossLine> lines;
  for (const FretPosition& position : positions) lines.push_back(AtRatio(strings, position.pitchRatio));
  board.nut =
      request.board.zeroFret ? Moved(strings, lines.front(), (-*request.board.zeroFret).In(unit)) : lines.front();
  board.end = EndOf(request, positions, strings, lines);
  board.bridge.onStrings = strings.bridge;
  const Overhang& overhang = request.board.overhang;
  const auto edge = [&](std::size_t string, Length atNut, Length atEnd, double side) {
    const BoardPoint nut = board.nut.onStrings[string], end = board.end.onStrings[string];
    return BoardEdge{{nut.x, nut.y + (atNut * side).In(unit)}, {end.x, end.y + (atEnd * side).In(unit)}};
  };
  board.bassEdge = edge(0, overhang.bassNut, overhang.bassEnd, -1);
  board.trebleEdge = edge(strings.scales.size() - 1, overhang.trebleNut, overhang.trebleEnd, 1);
  for (CrossLine* line : {&board.nut, &board.end, &board.bridge}) EndOnEdges(*line, board.bassEdge, board.trebleEdge);
  const double slotStop = request.board.slotStop.In(unit);
  for (std::size_t i = 0; i < positions.size(); ++i) {
    EndOnEdges(lines[i], board.bassEdge, board.trebleEdge);
    board.frets.push_back(FretOf(positions[i], lines[i], slotStop));
    if (request.fanning) board.frets.back().fanned = FannedEndsOf(strings, positions[i].pitchRatio);
  }
  board.outline = OutlineOf(board.nut, board.end);
  board.centreFrom = OnCentre(board.nut);
  board.centreTo = OnCentre(board.bridge);
  for (const MarkerPlace& place : request.board.markers) {
    const auto at = FretLabelled(positions, place.fret);
    if (at) board.markers.push_back(MarkerOf(place, board.frets[*at - 1], board.frets[*at]));
  }
  for (std::size_t i = 0; i < board.nut.onStrings.size(); ++i) {
    const BoardPoint slot = board.nut.onStrings[i];
    board.nutSlots.push_back({static_cast<int>(i + 1), Distance(board.nut.bassEnd, slot), slot.y});
  }
  return board;
}

}  // namespace talvo
