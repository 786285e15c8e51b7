// The request worked out once, every late check in the one order that keeps each safe.
#include "frets/design.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "frets/option_names.h"
#include "measure/length_reader.h"
#include "measure/number_text.h"

namespace talvo {
namespace {

// Every fret and its mark short of the bridge, and every figure a finite number.
std::optional<Refusal> PositionsRefusal(const WorkshopRequest& request, const std::vector<FretPosition>& positions) {
  const std::string option = std::holds_alternative<ScalaFile>(request.tuning)   ? kScalaOption
                             : std::holds_alternative<ChartFile>(request.tuning) ? kChartOption
                             : IsTwelveTone(request.tuning)                      ? kFretsOption
                                                                                 : kDivisionsOption;
  for (const FretPosition& position : positions) {
    const double figures[] = {position.fromBridge, position.fromNut,    position.spacing, position.fromBridgeMm,
                              position.fromNutMm,  position.shownValue, position.errorMm, position.errorCents};
    const bool finite = std::all_of(std::begin(figures), std::end(figures), [](double x) { return std::isfinite(x); });
    if (!(position.fromBridge > 0) || !(position.shownValue > 0) || !finite) {
      // The nut's own mark at the bridge: the scale is too short for marks of its unit.
      if (position.label == "nut") {
        return Refusal{kScaleOption, QuotedText(request.scale.text) + " is too short: the nut's mark, to the whole " +
                                         UnitSymbol(request.outputUnit) + ", would be at the bridge"};
      }
      return Refusal{option, "fret " + position.label + " would stand at the bridge or past it (its mark is " +
                                 position.shown + " " + UnitSymbol(request.outputUnit) + " from it)"};
    }
  }
  return std::nullopt;
}

// From a straight fret's line, or from the nearest piece of a bent one's slots.
double DistanceToFret(BoardPoint point, const BoardFret& fret) {
  if (fret.line.straight) return DistanceFromLine(point, fret.line.bassEnd, fret.line.trebleEnd);
  double nearest = std::numeric_limits<double>::infinity();
  for (const FretSlot& slot : fret.slots) {
    for (std::size_t i = 1; i < slot.path.size(); ++i)
      nearest = std::min(nearest, DistanceFromSegment(point, slot.path[i - 1], slot.path[i]));
  }
  return nearest;
}

// Each marker's dots clear of both its frets by their radius, and a double's two apart.
std::optional<Refusal> MarkersRefusal(const WorkshopRequest& request, const Fretboard& board,
                                      const std::vector<FretPosition>& positions) {
  const MeasureUnit unit = request.outputUnit;
  const double size = request.board.markerSize.Mm();
  for (const BoardMarker& marker : board.markers) {
    const std::size_t at = *FretLabelled(positions, marker.fret);
    double room = std::numeric_limits<double>::infinity();
    for (const BoardPoint dot : marker.dots) {
      room = std::min(room, InMillimetres(2 * std::min(DistanceToFret(dot, board.frets[at - 1]),
                                                       DistanceToFret(dot, board.frets[at])),
                                          unit));
    }
    if (marker.dots.size() == 2) {
      room = std::min(
          room,
          InMillimetres(std::hypot(marker.dots[1].x - marker.dots[0].x, marker.dots[1].y - marker.dots[0].y), unit));
    }
    if (!(size < room)) {
      return Refusal{kMarkersOption, ExactNumber(size) + " mm dots do not fit at fret " + std::to_string(marker.fret) +
                                         ", which has room for " + FixedNumber(room, 2) + " mm: give a smaller " +
                                         kMarkerSizeOption + " or fewer " + kMarkersOption};
    }
  }
  return std::nullopt;
}

// A strip's markers each between its fret and the one before, with room along the strip.
std::optional<Refusal> StripMarkersRefusal(const WorkshopRequest& request, const std::vector<FretPosition>& positions) {
  const double size = request.board.markerSize.Mm();
  for (const MarkerPlace& marker : request.board.markers) {
    const std::size_t at = *FretLabelled(positions, marker.fret);
    const double room = InMillimetres(positions[at].fromNut - positions[at - 1].fromNut, request.outputUnit);
    if (!(size < room)) {
      return Refusal{kMarkersOption, ExactNumber(size) + " mm dots do not fit at fret " + std::to_string(marker.fret) +
                                         ", which has room for " + FixedNumber(room, 2) + " mm: give a smaller " +
                                         kMarkerSizeOption + " or fewer " + kMarkersOption};
    }
  }
  return std::nullopt;
}

// The board end on one of its frets, before the board is worked out: the frets past it
// would have no board under them.
std::optional<Refusal> BoardEndRefusal(const WorkshopRequest& request, const std::vector<FretPosition>& positions) {
  const BoardEnd& end = request.board.end;
  if (end.kind == BoardEnd::Kind::AtFret) {
    const auto at = FretLabelled(positions, end.fret);
    if (!at) return Refusal{kBoardEndOption, "fret " + std::to_string(end.fret) + " is not on this board"};
    if (*at + 1 < positions.size()) {
      return Refusal{kBoardEndOption, "at fret " + std::to_string(end.fret) + " leaves frets " +
                                          positions[*at + 1].label + " to " + positions.back().label +
                                          " off the board: give " + kFretsOption + " " + std::to_string(*at) + " too"};
    }
  }
  return std::nullopt;
}

// The first string whose board end is at its bridge or past it; none where all are short of it.
std::optional<std::size_t> StringEndingPastTheBridge(const Fretboard& board) {
  for (std::size_t i = 0; i < board.end.onStrings.size(); ++i) {
    if (!(board.end.onStrings[i].x < board.strings.bridge[i].x)) return i;
  }
  return std::nullopt;
}

// The board worked out: its end short of the bridge, some width at both ends, room for its
// markers and a slot at every fret.
// Every two frets' crowns of the wire a fingertip apart: a board of many divisions may
// leave them touching.
std::optional<Refusal> CrownsRefusal(const WorkshopRequest& request, const std::vector<FretPosition>& positions) {
  constexpr double kLeastCrownGapMm = 1;
  if (!request.board.wire) return std::nullopt;
  const double crownMm = request.board.wire->crownWidth.Mm();
  for (std::size_t k = 2; k < positions.size(); ++k) {
    const double apart = positions[k].fromNutMm - positions[k - 1].fromNutMm;
    if (apart - crownMm >= kLeastCrownGapMm) continue;
    return Refusal{kWireOption, "frets " + positions[k - 1].label + " and " + positions[k].label + " stand " +
                                    FixedNumber(apart, 2) + " mm apart: crowns " + FixedNumber(crownMm, 2) +
                                    " mm wide leave less than the " + FixedNumber(kLeastCrownGapMm, 0) +
                                    " mm a fingertip needs between them"};
  }
  return std::nullopt;
}

// A radius must reach across the board: more than half its widest.
std::optional<Refusal> RadiusRefusal(const WorkshopRequest& request, const Fretboard& board) {
  if (!request.board.radius) return std::nullopt;
  double halfWidth = 0;
  for (const BoardPoint point : board.outline) halfWidth = std::max(halfWidth, std::abs(point.y));
  halfWidth = InMillimetres(halfWidth, request.outputUnit);
  const BoardRadius& radius = *request.board.radius;
  for (const Length each : {radius.atNut, radius.atEnd.value_or(radius.atNut)}) {
    if (each.Mm() > halfWidth) continue;
    return Refusal{kRadiusOption, FixedNumber(each.Mm(), 2) + " mm is not more than half the board's width, " +
                                      FixedNumber(halfWidth, 2) + " mm"};
  }
  // The cone carried past the nut and the end, where a fanned board's corners stand.
  const double endMm = InMillimetres(OnCentreLine(board.end).x, request.outputUnit);
  for (const BoardPoint corner : board.outline) {
    const double xMm = InMillimetres(corner.x, request.outputUnit), yMm = InMillimetres(corner.y, request.outputUnit);
    const double there = RadiusAtMm(radius, xMm, endMm);
    if (there > std::abs(yMm)) continue;
    return Refusal{kRadiusOption, "the cone's radius is " + FixedNumber(there, 2) + " mm at the board's corner " +
                                      FixedNumber(xMm, 2) + " mm along, not more than its " +
                                      FixedNumber(std::abs(yMm), 2) + " mm from the centre line"};
  }
  return std::nullopt;
}

std::optional<Refusal> BoardRefusal(const WorkshopRequest& request, const Fretboard& board,
                                    const std::vector<FretPosition>& positions) {
  if (const auto past = StringEndingPastTheBridge(board); past && request.board.end.kind != BoardEnd::Kind::Bridge) {
    return Refusal{kBoardEndOption, "the board would end at the bridge or past it, on string " +
                                        std::to_string(PlayersNumber(*past, board.end.onStrings.size()))};
  }
  for (const auto& [line, where] : {std::pair{&board.nut, "the nut"}, std::pair{&board.end, "its end"}}) {
    if (!(line->trebleEnd.y - line->bassEnd.y > 0)) {
      return Refusal{kOverhangOption, "leaves the board no width at " + std::string(where)};
    }
  }
  if (auto refusal = MarkersRefusal(request, board, positions)) return refusal;
  for (const BoardFret& fret : board.frets) {
    const double stop = request.board.slotStop.In(request.outputUnit);
    const FretSlot* shortest = &*std::min_element(
        fret.slots.begin(), fret.slots.end(), [](const FretSlot& a, const FretSlot& b) { return a.length < b.length; });
    const bool straight = fret.line.straight;
    if (fret.fret > 0 && (!(fret.slotLength > 0) || !(shortest->length > 0))) {
      // A straight fret's whole length; a bent one's piece that the stop leaves nothing of.
      const double across =
          straight ? fret.slotLength + 2 * stop : shortest->length + (fret.slots.size() == 1 ? 2 : 1) * stop;
      return Refusal{kSlotStopOption, "leaves no slot at fret " + fret.label + ", " + FixedNumber(across, 2) + " " +
                                          UnitSymbol(request.outputUnit) + " across"};
    }
  }
  return std::nullopt;
}

// The fitted setbacks, which a string set could make absurd.
std::optional<Refusal> IntonationRefusal(const WorkshopRequest& request, const IntonationResult& result) {
  if (request.intonation->strings.empty()) return std::nullopt;
  const double scaleMm = ShortestScaleMm(request);
  for (const StringIntonation& string : result.strings) {
    const double setbacks[] = {string.setbacks.saddleMm, string.setbacks.nutMm};
    for (const double setback : setbacks) {
      // Real strings want a few millimetres; a twentieth of the scale is a string set's slip.
      if (!std::isfinite(setback) || std::abs(setback) > scaleMm / 20) {
        return Refusal{
            kStringSetOption,
            "string " + std::to_string(string.string) + " (" + string.pitch + ") would need a setback of " +
                (std::isfinite(setback) ? FixedNumber(setback, 1) + " mm" : std::string("no finite length")) +
                ", over a twentieth of its scale: check its gauge, tension and modulus"};
      }
    }
  }
  return std::nullopt;
}

// The board's width at its end, across: its end line's ends.
double EndWidthOf(const Fretboard& board) { return board.end.trebleEnd.y - board.end.bassEnd.y; }

// The board's width at its end as given: the margins there, or the bridge spacing, made
// to give it (the board's width is affine in both), or the two given checked against it.
std::optional<Refusal> EndWidthRefusal(WorkshopRequest& request, const std::vector<FretPosition>& positions,
                                       const std::vector<std::vector<double>>* ratios) {
  const EndWidth end = *request.board.endWidth;
  const MeasureUnit unit = request.outputUnit;
  const auto offByMm = [&] {
    return InMillimetres(EndWidthOf(FretboardOf(request, positions, ratios)), unit) - end.width.Mm();
  };
  Overhang& margins = request.board.overhang;
  const std::string given = kEndWidthOption;
  if (end.sets == EndWidth::Sets::Nothing) {
    const double off = offByMm();
    if (std::abs(off) <= kWidthToleranceMm) return std::nullopt;
    return Refusal{given, FixedNumber(end.width.Mm(), 2) +
                              " mm is not the strings' spread at the board's end and the margins there together (" +
                              FixedNumber(end.width.Mm() + off, 2) + " mm): give two of the three"};
  }
  if (end.sets == EndWidth::Sets::Margins) {
    const Length change = Length::Millimetres(-offByMm() / 2);
    margins.bassEnd = margins.bassEnd + change;
    margins.trebleEnd = margins.trebleEnd + change;
    return std::nullopt;
  }
  Length& spacing = request.strings->bridgeSpacing;
  for (int step = 0; step < 4; ++step) {
    const double off = offByMm();
    if (std::abs(off) < 1e-9) break;
    spacing = spacing + 1_mm;
    const double slope = off - offByMm();  // how much narrower a millimetre less of spacing makes the end
    spacing = spacing - 1_mm;
    if (!(slope < 0)) return Refusal{given, "the board's end does not widen with the strings' spread there"};
    spacing = spacing + Length::Millimetres(off / slope);
  }
  constexpr double kWidestSpacingMm = 500;
  if (!(spacing.Mm() > 0 && spacing.Mm() <= kWidestSpacingMm)) {
    return Refusal{given, FixedNumber(end.width.Mm(), 2) + " mm at the board's end would take a bridge spacing of " +
                              FixedNumber(spacing.Mm(), 2) +
                              " mm: give a width between the strings' spread and 500 mm"};
  }
  // The spacing worked out must leave the strings' gauges room at the bridge, as one given does.
  const StringSet& set = *request.strings;
  if (StringTouchingTheOneBefore(set.count, spacing, set.spacing, set.gauges)) {
    return Refusal{given, FixedNumber(end.width.Mm(), 2) + " mm at the board's end would take a bridge spacing of " +
                              FixedNumber(spacing.Mm(), 2) + " mm, too narrow for the strings' gauges"};
  }
  return std::nullopt;
}

// Every compensated fret short of the bridge: the model finds no place for a fret whose
// note the string cannot reach there.
std::optional<Refusal> CompensatedFretsRefusal(const std::vector<std::vector<double>>& ratios,
                                               const std::vector<FretPosition>& positions) {
  for (std::size_t string = 0; string < ratios.size(); ++string) {
    for (std::size_t at = 1; at < ratios[string].size() && at < positions.size(); ++at) {
      if (std::isfinite(ratios[string][at]) && ratios[string][at] > 1) continue;
      return Refusal{kCompensateFretsOption, "string " + std::to_string(PlayersNumber(string, ratios.size())) +
                                                 " cannot play fret " + positions[at].label +
                                                 "'s note short of the bridge: give fewer " + kFretsOption};
    }
  }
  return std::nullopt;
}

}  // namespace

double BoardEndMm(const Design& design) {
  if (!design.board) return InMillimetres(ScaleInOutputUnit(design.request), design.Unit());
  return InMillimetres(OnCentreLine(design.board->end).x, design.Unit());
}

Checked<Design> DesignOf(WorkshopRequest request) {
  Design design;
  design.positions = FretPositionsOf(request);
  if (auto refusal = PositionsRefusal(request, design.positions)) return *refusal;
  if (auto refusal = CrownsRefusal(request, design.positions)) return *refusal;
  if (request.intonation && request.strings && !request.intonation->strings.empty()) {
    std::vector<double> scalesMm;
    for (const double scale : StringGeometryOf(request, design.positions).scales)
      scalesMm.push_back(InMillimetres(scale, request.outputUnit));
    auto strung = AtScales(std::move(request.intonation->strings), scalesMm);
    if (!strung) return strung.refusal().For(kStringSetOption);
    request.intonation->strings = *std::move(strung);
  }
  const std::size_t gauges = request.board.fretGauges.size();
  if (gauges > 0 && gauges + 1 != design.positions.size()) {
    return Refusal{kFretGaugesOption, "gives " + std::to_string(gauges) + " gauges for the board's " +
                                          std::to_string(design.positions.size() - 1) + " frets"};
  }
  if (!request.board.fretGauges.empty() && !(request.intonation && !request.intonation->strings.empty())) {
    const double saddleMm = request.intonation ? request.intonation->saddleHeight.Mm() : Intonation{}.saddleHeight.Mm();
    for (std::size_t k = 1; k < design.positions.size(); ++k) {
      design.fretHeightCents.push_back(HeightCents(request.board.fretGauges[k - 1].Mm(),
                                                   LengthIn(request.scale, MeasureUnit::Millimetres),
                                                   design.positions[k].pitchRatio, saddleMm));
    }
  }
  if (request.intonation) {
    design.intonation = IntonationOf(request, design.positions);
    if (auto refusal = IntonationRefusal(request, *design.intonation)) return *refusal;
  }
  if (HasBoard(request)) {
    if (auto refusal = BoardEndRefusal(request, design.positions)) return *refusal;
    // Compensated frets stand where each string plays its notes.
    const auto ratios =
        design.intonation
            ? std::optional(CompensatedFretRatios(StringGeometryOf(request, design.positions), *design.intonation))
            : std::nullopt;
    if (ratios) {
      if (auto refusal = CompensatedFretsRefusal(*ratios, design.positions)) return *refusal;
    }
    const auto* fretRatios = ratios ? &*ratios : nullptr;
    design.board = FretboardOf(request, design.positions, fretRatios);
    // The default end gives way to the bridge before an end width is worked out at it.
    const bool endMoved = !request.board.endGiven && StringEndingPastTheBridge(*design.board);
    if (endMoved) request.board.end = BoardEnd{};
    if (request.board.endWidth) {
      if (auto refusal = EndWidthRefusal(request, design.positions, fretRatios)) return *refusal;
    }
    if (endMoved || request.board.endWidth) design.board = FretboardOf(request, design.positions, fretRatios);
    if (auto refusal = BoardRefusal(request, *design.board, design.positions)) return *refusal;
    if (auto refusal = RadiusRefusal(request, *design.board)) return *refusal;
  } else if (auto refusal = StripMarkersRefusal(request, design.positions)) {
    return *refusal;
  }
  design.request = std::move(request);
  return design;
}

}  // namespace talvo
