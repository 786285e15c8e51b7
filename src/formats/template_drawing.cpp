// The template's lines and texts from the fret positions.
#include "formats/template_drawing.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "formats/table_formats.h"
#include "frets/board_radius.h"
#include "frets/compensation.h"
#include "version.h"

namespace talvo {
namespace {

constexpr double kCentreLineMm = 0.25;     // wide enough to print and to see, at least 0.2 mm
constexpr double kThinCentreLineMm = 0.1;  // between kerf edges, which carry the width
constexpr double kKerfEdgeMm = 0.2;
constexpr double kOutlineMm = 0.3;
constexpr double kLabelHeightMm = 2.5;
constexpr double kLabelGapMm = 3;
constexpr double kStripNumberHeightMm = 1.5;  // the fret's number inside the strip, beside its slot
constexpr double kStripNumberInsetMm = 1.5;   // from the strip's edge
constexpr double kStripNumberGapMm = 0.3;     // from the slot's edge
constexpr double kStripNumberRoomMm = 3;      // across the board: a number of three figures

std::string MillimetreText(double millimetres) {
  std::string text = FixedNumber(millimetres, 2);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text + " mm";
}

}  // namespace

// The sides meet where they cross at a bend.
std::vector<BoardPoint> KerfOutline(const std::vector<BoardPoint>& path, double halfKerf) {
  std::vector<BoardPoint> normals;  // each piece's, half a kerf long, to the side of -y for a piece along +y
  for (std::size_t i = 1; i < path.size(); ++i) {
    const double length = Distance(path[i - 1], path[i]);
    normals.push_back(
        {(path[i].y - path[i - 1].y) / length * halfKerf, -(path[i].x - path[i - 1].x) / length * halfKerf});
  }
  const auto side = [&](double sign) {
    std::vector<BoardPoint> points{{path[0].x - sign * normals[0].x, path[0].y - sign * normals[0].y}};
    for (std::size_t i = 1; i + 1 < path.size(); ++i) {
      // Where the two pieces' offset lines cross: the vertex moved along the mean normal.
      const BoardPoint a = normals[i - 1], b = normals[i];
      const double scale = 2 * halfKerf * halfKerf / (halfKerf * halfKerf + a.x * b.x + a.y * b.y);
      points.push_back({path[i].x - sign * (a.x + b.x) / 2 * scale, path[i].y - sign * (a.y + b.y) / 2 * scale});
    }
    points.push_back({path.back().x - sign * normals.back().x, path.back().y - sign * normals.back().y});
    return points;
  };
  std::vector<BoardPoint> outline = side(1);
  const std::vector<BoardPoint> other = side(-1);
  outline.insert(outline.end(), other.rbegin(), other.rend());
  return outline;
}

std::string CorrectionText(const Correction& correction) {
  if (correction.across == correction.along) return "correction " + FixedNumber(correction.across, 4);
  return "correction " + FixedNumber(correction.across, 4) + " across, " + FixedNumber(correction.along, 4) + " along";
}

const LayerEntry& LayerEntryOf(Layer layer) {
  return *std::find_if(kLayers.begin(), kLayers.end(),
                       [layer](const LayerEntry& entry) { return entry.layer == layer; });
}

PaperSize PaperSizeOf(Paper paper) { return NamedOf(kPapers, paper)->size; }

const char* PaperName(Paper paper) { return NamedOf(kPapers, paper)->word; }

double SmallestSpacingMm(const std::vector<FretPosition>& positions) {
  double smallest = positions.empty() ? 0 : positions.back().fromBridgeMm;  // the last fret to the bridge
  for (std::size_t i = 1; i < positions.size(); ++i) {
    smallest = std::min(smallest, positions[i].fromNutMm - positions[i - 1].fromNutMm);
  }
  return smallest;
}

namespace {

// "7   nut 8.4808 in   bridge 17.0192 in"; the nut's, only its distance from the bridge.
std::string NamedLabel(const FretPosition& position) {
  return position.name.empty() ? position.label : position.label + " " + position.name;
}

std::string LabelOf(const FretPosition& position, int decimals, const std::string& unit) {
  std::string text = NamedLabel(position);
  if (position.fret != 0) text += "   nut " + FixedNumber(position.fromNut, decimals) + " " + unit;
  return text + "   bridge " + FixedNumber(position.fromBridge, decimals) + " " + unit;
}

// "   radius 10.4622 in" beside a fret `x` along the centre line, where the board has a
// radius; the board ends at `endMm`.
std::string RadiusBeside(const WorkshopRequest& request, double endMm, double x) {
  if (!request.board.radius) return "";
  const MeasureUnit unit = request.outputUnit;
  const double radius = RadiusAtMm(*request.board.radius, InMillimetres(x, unit), endMm);
  return "   radius " + FixedNumber(FromMillimetres(radius, unit), DecimalsFor(unit)) + " " + UnitSymbol(unit);
}

std::vector<std::string> TitleBlockOf(const WorkshopRequest& request, const TemplateOptions& options, double widthMm) {
  const std::string hand = HasBoard(request) ? (options.leftHanded ? ", left-handed" : ", right-handed") : "";
  return {"TALVO " + std::string(kVersion) + " fret template: " + RequestTitle(request),
          (HasBoard(request) ? "board " : "strip ") + MillimetreText(widthMm) + " across" + hand +
              (options.kerf.Mm() > 0 ? ", kerf " + MillimetreText(options.kerf.Mm()) : std::string(", no kerf"))};
}

// A fret's centre line, and its kerf's outline.
void AddFret(BoardDrawing& drawing, const std::vector<BoardPoint>& path, double halfKerf, double lineWidth) {
  if (path.size() == 2) {
    drawing.lines.push_back({path[0].x, path[0].y, path[1].x, path[1].y, lineWidth, Layer::Frets});
  } else {
    drawing.polylines.push_back({path, lineWidth, Layer::Frets});
  }
  if (halfKerf > 0) drawing.slots.push_back({KerfOutline(path, halfKerf), kKerfEdgeMm});
}

// The fret line carried on past an edge, from `end` away from `inner`, as a slotting mitre
// box's template wants it.
void AddExtension(BoardDrawing& drawing, BoardPoint inner, BoardPoint end, double by, double lineWidth) {
  const double length = std::hypot(end.x - inner.x, end.y - inner.y);
  if (by <= 0 || length <= 0) return;
  const BoardPoint past{end.x + (end.x - inner.x) / length * by, end.y + (end.y - inner.y) / length * by};
  drawing.lines.push_back({end.x, end.y, past.x, past.y, lineWidth, Layer::Frets});
}

// The fret's number inside the strip, just past its slot on the bridge side, so that it
// is still there once the strip is cut out; left off where the next fret leaves no room.
void AddStripNumber(BoardDrawing& drawing, BoardPoint fretEnd, double towardNext, double halfKerf,
                    const std::string& label) {
  const double capHeight = drawing.InItsUnit(0.75 * kStripNumberHeightMm);
  const double gap = drawing.InItsUnit(kStripNumberGapMm);
  if (towardNext < halfKerf * 2 + gap * 2 + capHeight) return;
  drawing.labels.push_back({fretEnd.x + halfKerf + gap + capHeight, fretEnd.y + drawing.InItsUnit(kStripNumberInsetMm),
                            kStripNumberHeightMm, label});
}

// Labels along the board that would overlap the one before them move toward the bridge,
// each with a leader from where it was to be, at the board's edge: every fret keeps its
// distances beside its own slot, and no two labels overlap.
void SpreadLabels(BoardDrawing& drawing, std::size_t first) {
  std::vector<std::size_t> order;
  for (std::size_t i = first; i < drawing.labels.size(); ++i) order.push_back(i);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return drawing.labels[a].x < drawing.labels[b].x; });
  const double gap = drawing.InItsUnit(kLabelGapMm);
  double last = -std::numeric_limits<double>::infinity();
  for (const std::size_t i : order) {
    BoardText& label = drawing.labels[i];
    const double apart = drawing.InItsUnit(label.heightMm + 0.4), shift = drawing.InItsUnit(label.heightMm / 2);
    const double wanted = label.x;
    label.x = std::max(wanted, last + apart);
    last = label.x;
    if (label.x - wanted < drawing.InItsUnit(0.1)) continue;
    drawing.lines.push_back({wanted - shift, label.y - gap, label.x - shift, label.y - drawing.InItsUnit(0.3),
                             kThinCentreLineMm, Layer::Labels});
  }
}

// A marker's dot: a circle with a cross at its centre.
void AddMarkerDot(BoardDrawing& drawing, BoardPoint at, double sizeMm) {
  const double radius = drawing.InItsUnit(sizeMm / 2), arm = radius / 2;
  drawing.markers.push_back({at, radius, kKerfEdgeMm});
  drawing.lines.push_back({at.x - arm, at.y, at.x + arm, at.y, kThinCentreLineMm, Layer::Markers});
  drawing.lines.push_back({at.x, at.y - arm, at.x, at.y + arm, kThinCentreLineMm, Layer::Markers});
}

// A strip's markers midway between their fret and the one before, on its centre line; a
// double's dots a quarter of the strip's width either side of it.
void AddStripMarkers(BoardDrawing& drawing, const WorkshopRequest& request,
                     const std::vector<FretPosition>& positions) {
  for (const MarkerPlace& marker : request.board.markers) {
    const auto at = FretLabelled(positions, marker.fret);
    if (!at) continue;
    const double x = (positions[*at - 1].fromNut + positions[*at].fromNut) / 2;
    const std::vector<double> across =
        marker.isDouble ? std::vector{-drawing.width / 4, drawing.width / 4} : std::vector{0.0};
    for (const double y : across) AddMarkerDot(drawing, {x, drawing.centre + y}, request.board.markerSize.Mm());
  }
}

// The nut, every fret and the bridge straight across the strip, each labelled with its
// distances; the nut and the bridge are the board's ends, drawn as its outline.
void DrawStraight(BoardDrawing& drawing, const WorkshopRequest& request, const std::vector<FretPosition>& positions,
                  double halfKerf, double lineWidth, double extend) {
  const double width = drawing.width;
  drawing.centre = width / 2;
  drawing.outline = {{0, 0}, {drawing.length, 0}, {drawing.length, width}, {0, width}};
  drawing.lines.push_back({0, drawing.centre, drawing.length, drawing.centre, kThinCentreLineMm, Layer::Centre});
  const int decimals = DecimalsFor(request.outputUnit);
  const std::string unit = UnitSymbol(request.outputUnit);
  const double labelY = width + drawing.InItsUnit(kLabelGapMm) + extend;
  const double labelShift = drawing.InItsUnit(kLabelHeightMm / 2);
  const std::size_t first = drawing.labels.size();
  for (const FretPosition& position : positions) {
    const double x = position.fromNut;
    if (position.fret == 0) continue;
    AddFret(drawing, {{x, 0}, {x, width}}, halfKerf, lineWidth);
    AddExtension(drawing, {x, width}, {x, 0}, extend, lineWidth);
    AddExtension(drawing, {x, 0}, {x, width}, extend, lineWidth);
  }
  for (const FretPosition& position : positions) {
    const double x = position.fromNut;
    const double endMm = InMillimetres(ScaleInOutputUnit(request), request.outputUnit);
    drawing.labels.push_back(
        {x + labelShift, labelY, kLabelHeightMm, LabelOf(position, decimals, unit) + RadiusBeside(request, endMm, x)});
  }
  const double bridge = drawing.length;
  drawing.labels.push_back({bridge + labelShift, labelY, kLabelHeightMm, "bridge"});
  SpreadLabels(drawing, first);
  for (std::size_t i = 1; i < positions.size(); ++i) {
    const double next = i + 1 < positions.size() ? positions[i + 1].fromNut : bridge;
    AddStripNumber(drawing, {positions[i].fromNut, 0}, next - positions[i].fromNut, halfKerf, positions[i].label);
  }
  AddStripMarkers(drawing, request, positions);
}

StripPlacement PlaceOnStrip(BoardDrawing& drawing, const Fretboard& board, bool leftHanded) {
  double least = 0, most = 0;
  for (const CrossLine* line : {&board.nut, &board.end}) {
    least = std::min({least, line->bassEnd.y, line->trebleEnd.y});
    most = std::max({most, line->bassEnd.y, line->trebleEnd.y});
  }
  least = std::min(least, board.strings.bridge.front().y);
  most = std::max(most, board.strings.bridge.back().y);
  drawing.width = most - least;
  drawing.centre = leftHanded ? most : -least;
  drawing.placement = {drawing.centre, leftHanded ? -1.0 : 1.0};
  return drawing.placement;
}

// A fret's label: its distances along the board, or on a fanned one along its outer strings.
std::string BoardLabelOf(const WorkshopRequest& request, const FretPosition& position, const BoardFret& fret) {
  const int decimals = DecimalsFor(request.outputUnit);
  const std::string unit = UnitSymbol(request.outputUnit);
  if (!request.fanning) return LabelOf(position, decimals, unit);
  std::string text = NamedLabel(position) + "   treble " + FixedNumber(fret.fanned->trebleFromNut, decimals) +
                     "   bass " + FixedNumber(fret.fanned->bassFromNut, decimals) + " " + unit + " from the nut";
  if (!request.fanning->squareAtBridge && position.fret == request.fanning->perpendicular)
    text += "   square to the centre line";
  return text;
}

// A fret's slots, each from end to end; its line carried on past the edges along its
// outer pieces.
void AddBoardFret(BoardDrawing& drawing, const Fretboard& board, const BoardFret& fret, const StripPlacement& onStrip,
                  double halfKerf, double lineWidth, double extend) {
  for (const FretSlot& slot : fret.slots) {
    std::vector<BoardPoint> path;
    for (const BoardPoint point : slot.path) path.push_back(onStrip(point));
    AddFret(drawing, path, halfKerf, lineWidth);
  }
  if (fret.slots.size() == 1) {
    const std::vector<BoardPoint> line = fret.line.Path();
    AddExtension(drawing, onStrip(line[1]), onStrip(line[0]), extend, lineWidth);
    AddExtension(drawing, onStrip(line[line.size() - 2]), onStrip(line.back()), extend, lineWidth);
    return;
  }
  const std::vector<BoardPoint>& bass = fret.slots.front().path;
  const std::vector<BoardPoint>& treble = fret.slots.back().path;
  const BoardPoint bassEnd = Meeting(bass[1], {bass[0].x - bass[1].x, bass[0].y - bass[1].y}, board.bassEdge);
  const BoardPoint trebleEnd =
      Meeting(treble[0], {treble[1].x - treble[0].x, treble[1].y - treble[0].y}, board.trebleEdge);
  AddExtension(drawing, onStrip(bass[1]), onStrip(bassEnd), extend, lineWidth);
  AddExtension(drawing, onStrip(treble[0]), onStrip(trebleEnd), extend, lineWidth);
}

// The least and the greatest x of a fret's slots, on the strip, between two y: where a
// number beside it may stand.
std::pair<double, double> ReachInBand(const BoardFret& fret, const StripPlacement& onStrip,
                                      std::pair<double, double> band) {
  double least = std::numeric_limits<double>::infinity(), most = -least;
  for (const FretSlot& slot : fret.slots) {
    for (std::size_t i = 1; i < slot.path.size(); ++i) {
      const BoardPoint a = onStrip(slot.path[i - 1]), b = onStrip(slot.path[i]);
      const double from = std::max(band.first, std::min(a.y, b.y)), to = std::min(band.second, std::max(a.y, b.y));
      if (from > to) continue;
      for (const double y : {from, to}) {
        const double x = a.y == b.y ? std::max(a.x, b.x) : a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
        least = std::min(least, x);
        most = std::max(most, x);
      }
    }
  }
  if (most < least) return {fret.line.bassEnd.x, fret.line.bassEnd.x};
  return {least, most};
}

// Each marker a circle with a cross at its centre; each side dot a small circle on the edge.
void AddMarkers(BoardDrawing& drawing, const Fretboard& board, const StripPlacement& onStrip, double sizeMm) {
  constexpr double kSideDotMm = 2;
  for (const BoardMarker& marker : board.markers) {
    for (const BoardPoint dot : marker.dots) AddMarkerDot(drawing, onStrip(dot), sizeMm);
    for (const BoardPoint dot : marker.sideDots)
      drawing.markers.push_back({onStrip(dot), drawing.InItsUnit(kSideDotMm / 2), kKerfEdgeMm});
  }
}

// Each string's compensated saddle point (and nut point) as a small cross, the straight
// saddle line through them, and what it is.
void AddCompensation(BoardDrawing& drawing, const Design& design, const StripPlacement& onStrip) {
  if (!design.intonation || !design.intonation->saddleLine) return;
  const WorkshopRequest& request = design.request;
  const IntonationResult& intonation = *design.intonation;
  const double arm = drawing.InItsUnit(1.5);
  const auto cross = [&](BoardPoint at) {
    drawing.lines.push_back({at.x - arm, at.y, at.x + arm, at.y, kThinCentreLineMm, Layer::Compensation});
    drawing.lines.push_back({at.x, at.y - arm, at.x, at.y + arm, kThinCentreLineMm, Layer::Compensation});
  };
  for (const StringIntonation& string : intonation.strings) {
    cross(onStrip(string.saddle));
    if (request.intonation->compensateNut) cross(onStrip(string.nut));
  }
  const SaddleLine& line = *intonation.saddleLine;
  const BoardPoint bass = onStrip(line.bassEnd), treble = onStrip(line.trebleEnd);
  drawing.lines.push_back({bass.x, bass.y, treble.x, treble.y, kCentreLineMm, Layer::Compensation});
  const int decimals = DecimalsFor(request.outputUnit);
  const std::string unit = UnitSymbol(request.outputUnit);
  const BoardPoint right = bass.y > treble.y ? bass : treble;
  drawing.labels.push_back({right.x + drawing.InItsUnit(2 * kLabelHeightMm), right.y + drawing.InItsUnit(kLabelGapMm),
                            kLabelHeightMm,
                            "saddle   bass " + FixedNumber(line.bassBehind, decimals) + "   treble " +
                                FixedNumber(line.trebleBehind, decimals) + " " + unit + " behind the bridge   " +
                                FixedNumber(line.angleDegrees, 2) + " degrees"});
}

// The board's outline, its strings, its centre line, the nut and the bridge, every fret
// from edge to edge (or short of them), its markers; each fret labelled past the right-hand
// edge and numbered inside the left-hand one; the edges named.
void DrawBoard(BoardDrawing& drawing, const Design& design, double halfKerf, double lineWidth, bool leftHanded,
               double extend) {
  const WorkshopRequest& request = design.request;
  const std::vector<FretPosition>& positions = design.positions;
  const Fretboard& board = *design.board;
  const StripPlacement onStrip = PlaceOnStrip(drawing, board, leftHanded);
  for (const BoardPoint point : board.outline) drawing.outline.push_back(onStrip(point));
  for (std::size_t i = 0; i < board.strings.scales.size(); ++i) {
    const BoardPoint nut = onStrip(board.nut.onStrings[i]), bridge = onStrip(board.strings.bridge[i]);
    drawing.lines.push_back({nut.x, nut.y, bridge.x, bridge.y, kThinCentreLineMm, Layer::Strings});
  }
  // Between the outer strings; across the board where it has one string, rather than a line of no length.
  const bool oneString = board.strings.bridge.size() == 1;
  const BoardPoint bridgeBass = onStrip(oneString ? board.bridge.bassEnd : board.strings.bridge.front());
  const BoardPoint bridgeTreble = onStrip(oneString ? board.bridge.trebleEnd : board.strings.bridge.back());
  if (board.bridge.straight) {
    drawing.lines.push_back({bridgeBass.x, bridgeBass.y, bridgeTreble.x, bridgeTreble.y, kOutlineMm, Layer::Strings});
  } else {
    std::vector<BoardPoint> bridge;
    for (const BoardPoint point : board.strings.bridge) bridge.push_back(onStrip(point));
    drawing.polylines.push_back({bridge, kOutlineMm, Layer::Strings});
  }
  const BoardPoint centreFrom = onStrip(board.centreFrom), centreTo = onStrip(board.centreTo);
  drawing.lines.push_back({centreFrom.x, centreFrom.y, centreTo.x, centreTo.y, kThinCentreLineMm, Layer::Centre});
  for (std::size_t i = request.board.zeroFret ? 0 : 1; i < board.frets.size(); ++i) {
    AddBoardFret(drawing, board, board.frets[i], onStrip, halfKerf, lineWidth, extend);
  }
  AddMarkers(drawing, board, onStrip, request.board.markerSize.Mm());
  AddCompensation(drawing, design, onStrip);
  const double gap = drawing.InItsUnit(kLabelGapMm), shift = drawing.InItsUnit(kLabelHeightMm / 2);
  // Labels stand past the right-hand edge (the treble's, right-handed); the small numbers inside the left-hand one.
  const auto rightEnd = [&](const CrossLine& line) { return onStrip(leftHanded ? line.bassEnd : line.trebleEnd); };
  const auto leftEnd = [&](const CrossLine& line) { return onStrip(leftHanded ? line.trebleEnd : line.bassEnd); };
  const std::size_t first = drawing.labels.size();
  for (std::size_t i = 0; i < positions.size(); ++i) {
    const BoardPoint end = rightEnd(board.frets[i].line);
    drawing.labels.push_back({end.x + shift, end.y + gap + extend, kLabelHeightMm,
                              BoardLabelOf(request, positions[i], board.frets[i]) +
                                  RadiusBeside(request, BoardEndMm(design), OnCentreLine(board.frets[i].line).x)});
  }
  const BoardPoint bridgeRight = leftHanded ? bridgeBass : bridgeTreble;
  const bool bridgeSquare = request.fanning && request.fanning->squareAtBridge;
  drawing.labels.push_back({bridgeRight.x + shift, bridgeRight.y + gap + extend, kLabelHeightMm,
                            bridgeSquare ? "bridge   square to the centre line" : "bridge"});
  if (request.fanning && !bridgeSquare &&
      request.fanning->perpendicular != std::floor(request.fanning->perpendicular)) {
    // Between two frets: a tick past the right-hand edge, and its label.
    const CrossLine square = CrossLineAt(board, PerpendicularRatio(request, positions));
    const BoardPoint end = rightEnd(square);
    drawing.lines.push_back({end.x, end.y, end.x, end.y + gap, kKerfEdgeMm, Layer::Labels});
    drawing.labels.push_back({end.x + shift, end.y + 2 * gap + extend, kLabelHeightMm,
                              "square to the centre line at fret " + FixedNumber(request.fanning->perpendicular, 2)});
  }
  SpreadLabels(drawing, first);
  // The edges named just inside the board below the nut; a word's width back from the right edge.
  for (const auto& [name, at] :
       {std::pair{"bass", onStrip(board.nut.bassEnd)}, std::pair{"treble", onStrip(board.nut.trebleEnd)}}) {
    const double below = drawing.InItsUnit(kLabelGapMm + kLabelHeightMm);
    const double inward = drawing.InItsUnit(at.y > drawing.width / 2 ? -12.0 : kStripNumberInsetMm);
    drawing.labels.push_back({at.x + below, at.y + inward, kLabelHeightMm, name});
  }
  for (std::size_t i = 1; i < positions.size(); ++i) {
    BoardPoint end = leftEnd(board.frets[i].line);
    double next = i + 1 < positions.size() ? leftEnd(board.frets[i + 1].line).x : leftEnd(board.bridge).x;
    // Beside a bent fret's own piece there, and short of the next one's, where the number stands.
    const std::pair<double, double> band{end.y, end.y + drawing.InItsUnit(kStripNumberInsetMm + kStripNumberRoomMm)};
    if (!board.frets[i].line.straight) end.x = ReachInBand(board.frets[i], onStrip, band).second;
    if (i + 1 < positions.size() && !board.frets[i + 1].line.straight)
      next = ReachInBand(board.frets[i + 1], onStrip, band).first;
    AddStripNumber(drawing, end, next - end.x, halfKerf, positions[i].label);
  }
}

// Each bent fret of a board whose frets are compensated, laid along its own chord.
std::vector<FretBend> BendsOf(const Design& design) {
  std::vector<FretBend> bends;
  if (!design.board || !design.intonation || !design.intonation->compensatedFrets) return bends;
  const MeasureUnit unit = design.Unit();
  for (const BoardFret& fret : design.board->frets) {
    if (fret.line.straight) continue;
    const BoardPoint a = fret.line.bassEnd, b = fret.line.trebleEnd;
    const double length = Distance(a, b);
    const BoardPoint along{(b.x - a.x) / length, (b.y - a.y) / length};
    // Square to the chord, toward the bridge (+x on the board).
    const BoardPoint off = along.y <= 0 ? BoardPoint{-along.y, along.x} : BoardPoint{along.y, -along.x};
    const auto laid = [&](BoardPoint p) {
      const double dx = p.x - a.x, dy = p.y - a.y;
      return BoardPoint{InMillimetres(dx * along.x + dy * along.y, unit), InMillimetres(dx * off.x + dy * off.y, unit)};
    };
    FretBend bend{fret.label, {}, {}};
    for (const BoardPoint point : fret.line.Path()) bend.path.push_back(laid(point));
    for (const BoardPoint point : fret.line.onStrings) bend.strings.push_back(laid(point));
    bends.push_back(std::move(bend));
  }
  return bends;
}

}  // namespace

BoardDrawing BoardDrawingOf(const Design& design, const TemplateOptions& options) {
  if (options.indexStrip) return IndexStripOf(design, options, *options.indexStrip);
  const WorkshopRequest& request = design.request;
  BoardDrawing drawing;
  drawing.unit = request.outputUnit;
  drawing.length = ScaleInOutputUnit(request);
  drawing.width = drawing.InItsUnit(options.stripWidth.Mm());
  const double halfKerf = drawing.InItsUnit(options.kerf.Mm() / 2);
  const double lineWidth = options.kerf.Mm() > 0 ? kThinCentreLineMm : kCentreLineMm;
  if (design.board) {
    DrawBoard(drawing, design, halfKerf, lineWidth, options.leftHanded, drawing.InItsUnit(options.extend.Mm()));
    drawing.start = drawing.length = 0;
    for (const BoardLine& line : drawing.lines) {
      drawing.start = std::min({drawing.start, line.x1, line.x2});
      drawing.length = std::max({drawing.length, line.x1, line.x2});
    }
    for (const BoardPolyline& line : drawing.polylines) {
      for (const BoardPoint point : line.points) drawing.length = std::max(drawing.length, point.x);
    }
    for (const BoardPoint point : drawing.outline) drawing.start = std::min(drawing.start, point.x);
  } else {
    DrawStraight(drawing, request, design.positions, halfKerf, lineWidth, drawing.InItsUnit(options.extend.Mm()));
  }
  drawing.titleBlock = TitleBlockOf(request, options, drawing.InMillimetres(drawing.width));
  drawing.bends = BendsOf(design);
  return drawing;
}

}  // namespace talvo
