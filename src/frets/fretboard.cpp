// The board's outline, frets, slots and markers from its strings and the fret positions.
#include "frets/fretboard.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <tuple>

#include "frets/fret_slots.h"

namespace talvo {
namespace {

// The point of string i at board position x, on the string's line (before its nut too).
BoardPoint OnStringAt(const StringGeometry& strings, std::size_t i, double x) {
  const BoardPoint nut = strings.nut[i], bridge = strings.bridge[i];
  return Between(nut, bridge, (x - nut.x) / (bridge.x - nut.x));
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

// Whether every string's point is within kStraightMm of the line between the ends.
bool IsStraight(const CrossLine& line, MeasureUnit unit) {
  return std::all_of(line.onStrings.begin(), line.onStrings.end(), [&](BoardPoint point) {
    return !(InMillimetres(DistanceFromLine(point, line.bassEnd, line.trebleEnd), unit) > kStraightMm);
  });
}

void EndOnEdges(CrossLine& line, const BoardEdge& bass, const BoardEdge& treble, MeasureUnit unit) {
  EndOnEdges(line, bass, treble);
  line.straight = IsStraight(line, unit);
}

CrossLine AtRatio(const StringGeometry& strings, double ratio) {
  CrossLine line;
  for (std::size_t i = 0; i < strings.scales.size(); ++i) line.onStrings.push_back(strings.At(i, ratio));
  return line;
}

// Each string stopped at the fret of position k: at its own ratio there.
CrossLine AtFret(const StringGeometry& strings, std::size_t position) {
  CrossLine line;
  for (std::size_t i = 0; i < strings.scales.size(); ++i) line.onStrings.push_back(strings.FretPoint(i, position));
  return line;
}

// The same line moved along the board by `dx`, each point staying on its string.
CrossLine Moved(const StringGeometry& strings, const CrossLine& line, double dx) {
  CrossLine moved;
  for (std::size_t i = 0; i < line.onStrings.size(); ++i)
    moved.onStrings.push_back(OnStringAt(strings, i, line.onStrings[i].x + dx));
  return moved;
}

CrossLine EndOf(const WorkshopRequest& request, const std::vector<FretPosition>& positions,
                const StringGeometry& strings, const std::vector<CrossLine>& frets) {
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

BoardFret FretOf(const StringGeometry& strings, std::size_t position, const FretPosition& fretPosition,
                 const CrossLine& line, const FretSides& edges, const BoardShape& shape, const TiedFret* tied) {
  BoardFret fret{
      fretPosition.fret, fretPosition.label, line, {}, line.trebleEnd.y - line.bassEnd.y, 0, std::nullopt, {}};
  if (tied != nullptr) {
    fret.slots = TiedSlotsOf(strings, position, *tied, line, edges, shape, fret.tiedCents);
    fret.slotLength = fret.slots.front().length;
    return fret;
  }
  fret.slots = SlotsOf(strings, position, line, edges, shape);
  if (line.straight) {
    fret.slotLength = Distance(line.bassEnd, line.trebleEnd) - 2 * shape.slotStop.In(strings.unit);
    return fret;
  }
  for (const FretSlot& slot : fret.slots) fret.slotLength += slot.length;
  return fret;
}

FannedEnds FannedEndsOf(const StringGeometry& geometry, std::size_t position) {
  const std::size_t treble = geometry.scales.size() - 1;
  FannedEnds ends;
  ends.trebleFromBridge = geometry.scales.back() / geometry.fretRatios[treble][position];
  ends.trebleFromNut = geometry.scales.back() - ends.trebleFromBridge;
  ends.bassFromBridge = geometry.scales.front() / geometry.fretRatios[0][position];
  ends.bassFromNut = geometry.scales.front() - ends.bassFromBridge;
  const BoardPoint high = geometry.FretPoint(treble, position);
  const BoardPoint low = geometry.FretPoint(0, position);
  ends.angleDegrees = std::atan2(low.x - high.x, high.y - low.y) * 180 / std::numbers::pi;
  return ends;
}

// Where a fret's slots cross the line across the board at y: on the segment that spans
// it, or the slot end nearest it in a gap between fretlets.
double XOnFret(const BoardFret& fret, double y) {
  double x = fret.line.bassEnd.x, nearest = std::numeric_limits<double>::infinity();
  for (const FretSlot& slot : fret.slots) {
    for (std::size_t i = 1; i < slot.path.size(); ++i) {
      const BoardPoint a = slot.path[i - 1], b = slot.path[i];
      if ((a.y - y) * (b.y - y) <= 0 && a.y != b.y) return a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
      for (const BoardPoint end : {a, b}) {
        if (std::abs(end.y - y) < nearest) std::tie(nearest, x) = std::pair{std::abs(end.y - y), end.x};
      }
    }
  }
  return x;
}

// Midway between the fret and the one before it, on the line across the board there:
// at its middle, or at a quarter and three quarters of it for a double; on the bass edge
// midway, or at a third and two thirds of the way, for the side dots. Between frets that
// are not straight, each dot stands midway between them where it is across the board.
BoardMarker MarkerOf(const MarkerPlace& place, const BoardFret& before, const BoardFret& fret) {
  const BoardPoint bass = Between(before.line.bassEnd, fret.line.bassEnd, 0.5);
  const BoardPoint treble = Between(before.line.trebleEnd, fret.line.trebleEnd, 0.5);
  BoardMarker marker{place.fret, place.isDouble, {}, {}};
  if (!place.isDouble) {
    marker.dots.push_back(Between(bass, treble, 0.5));
    marker.sideDots.push_back(bass);
  } else {
    marker.dots = {Between(bass, treble, 0.25), Between(bass, treble, 0.75)};
    marker.sideDots = {Between(before.line.bassEnd, fret.line.bassEnd, 1.0 / 3),
                       Between(before.line.bassEnd, fret.line.bassEnd, 2.0 / 3)};
  }
  if (before.line.straight && fret.line.straight) return marker;
  for (BoardPoint& dot : marker.dots) dot.x = (XOnFret(before, dot.y) + XOnFret(fret, dot.y)) / 2;
  return marker;
}

}  // namespace

namespace {

// The nut's bass end, the end from its bass end to its treble end, and back along the nut.
std::vector<BoardPoint> OutlineOf(const CrossLine& nut, const CrossLine& end) {
  std::vector<BoardPoint> outline{nut.bassEnd};
  const std::vector<BoardPoint> across = end.Path(), back = nut.Path();
  outline.insert(outline.end(), across.begin(), across.end());
  outline.insert(outline.end(), back.rbegin(), back.rend() - 1);
  return outline;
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

BoardPoint Meeting(BoardPoint at, BoardPoint along, const BoardEdge& edge) {
  const double edgeX = edge.to.x - edge.from.x, edgeY = edge.to.y - edge.from.y;
  const double denominator = along.x * edgeY - along.y * edgeX;
  const double t = ((edge.from.x - at.x) * edgeY - (edge.from.y - at.y) * edgeX) / denominator;
  return {at.x + along.x * t, at.y + along.y * t};
}

std::vector<BoardPoint> CrossLine::Path() const {
  if (straight) return {bassEnd, trebleEnd};
  constexpr double kSamePoint = 1e-9;  // an outer string on the edge: its point is the end's
  std::vector<BoardPoint> path{bassEnd};
  for (const BoardPoint point : onStrings) {
    if (Distance(point, path.back()) > kSamePoint && Distance(point, trebleEnd) > kSamePoint) path.push_back(point);
  }
  path.push_back(trebleEnd);
  return path;
}

BoardPoint OnCentreLine(const CrossLine& line) {
  return Between(line.bassEnd, line.trebleEnd, -line.bassEnd.y / (line.trebleEnd.y - line.bassEnd.y));
}

bool OnTastino(const BoardFret& fret, int bassFirst) {
  return std::any_of(fret.slots.begin(), fret.slots.end(), [&](const FretSlot& slot) {
    return slot.tastino && slot.firstString <= bassFirst && bassFirst <= slot.lastString;
  });
}

bool HasBoard(const WorkshopRequest& request) { return request.strings.has_value(); }

CrossLine CrossLineAt(const Fretboard& board, double ratio) {
  CrossLine line = AtRatio(board.strings, ratio);
  EndOnEdges(line, board.bassEdge, board.trebleEdge, board.strings.unit);
  return line;
}

std::optional<std::size_t> FretLabelled(const std::vector<FretPosition>& positions, int number) {
  const std::string label = std::to_string(number);
  for (std::size_t i = 1; i < positions.size(); ++i) {
    if (positions[i].label == label) return i;
  }
  return std::nullopt;
}

std::vector<MarkerPlace> GuitarMarkers(int lastFret) {
  return Repeating(lastFret, 12, {{3, false}, {5, false}, {7, false}, {9, false}, {12, true}});
}

std::vector<MarkerPlace> DulcimerMarkers(int lastFret) {
  return Repeating(lastFret, 14, {{3, false}, {5, false}, {7, false}, {10, false}, {12, true}, {14, false}});
}

Fretboard FretboardOf(const WorkshopRequest& request, const std::vector<FretPosition>& positions,
                      const std::vector<std::vector<double>>* fretRatios) {
  Fretboard board;
  board.strings = StringGeometryOf(request, positions);
  if (fretRatios != nullptr) board.strings.fretRatios = *fretRatios;
  const StringGeometry& strings = board.strings;
  const MeasureUnit unit = request.outputUnit;
  std::vector<CrossLine> lines;
  std::vector<std::optional<TiedFret>> tied(positions.size());
  for (std::size_t i = 0; i < positions.size(); ++i) {
    if (request.board.tied && i > 0) tied[i] = TiedFretOf(strings, i, request.board.mergeCents);
    lines.push_back(tied[i] ? TiedLineOf(strings, *tied[i]) : AtFret(strings, i));
  }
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
  for (CrossLine* line : {&board.nut, &board.end, &board.bridge})
    EndOnEdges(*line, board.bassEdge, board.trebleEdge, unit);
  const FretSides edges{board.bassEdge, board.trebleEdge};
  for (std::size_t i = 0; i < positions.size(); ++i) {
    EndOnEdges(lines[i], board.bassEdge, board.trebleEdge, unit);
    board.frets.push_back(
        FretOf(strings, i, positions[i], lines[i], edges, request.board, tied[i] ? &*tied[i] : nullptr));
    if (request.fanning) board.frets.back().fanned = FannedEndsOf(strings, i);
  }
  board.outline = OutlineOf(board.nut, board.end);
  board.centreFrom = OnCentreLine(board.nut);
  board.centreTo = OnCentreLine(board.bridge);
  for (const MarkerPlace& place : request.board.markers) {
    const auto at = FretLabelled(positions, place.fret);
    if (at) board.markers.push_back(MarkerOf(place, board.frets[*at - 1], board.frets[*at]));
  }
  for (std::size_t i = 0; i < board.nut.onStrings.size(); ++i) {
    const BoardPoint slot = board.nut.onStrings[i];
    board.nutSlots.push_back({PlayersNumber(i, board.nut.onStrings.size()), Distance(board.nut.bassEnd, slot), slot.y});
  }
  return board;
}

}  // namespace talvo
