// Fret positions: the marks of the screen's table and the exact distances beside them,
// for the octave in 12 or any number of equal steps or a Scala tuning, straight or fanned.
#include "frets/fret_positions.h"

#include <cmath>
#include <limits>

#include "frets/dulcimer_frets.h"
#include "frets/string_tuning.h"
#include "marks/fret_walk.h"

namespace talvo {
namespace {

struct Step {
  int fret;
  std::string label;
  int semitones;
  double ratio;
  ShownLength shown;
};

FretPosition PositionOf(const Step& step, double scale, MeasureUnit unit) {
  FretPosition position;
  position.fret = step.fret;
  position.label = step.label;
  position.semitones = step.semitones;
  position.pitchRatio = step.ratio;
  position.fromBridge = scale / step.ratio;
  position.fromNut = scale - position.fromBridge;
  position.fromBridgeMm = InMillimetres(position.fromBridge, unit);
  position.fromNutMm = InMillimetres(position.fromNut, unit);
  position.shown = MarkText(step.shown);
  position.shownValue = MarkValue(step.shown);
  position.errorMm = InMillimetres(position.fromBridge - position.shownValue, unit);
  position.errorCents = 1200 * std::log2(position.fromBridge / position.shownValue);
  const double equal = std::exp2(step.semitones / 12.0);
  position.equalFromBridge = scale / equal;
  position.equalFromNut = scale - position.equalFromBridge;
  position.centsFromEqual = 1200 * std::log2(step.ratio / equal);
  return position;
}

// A diatonic board in just intonation: each fret at its note's ratio in the mode, its
// mark the exact distance rounded as the screen rounds.
std::vector<Step> JustSteps(std::vector<Step> steps, DulcimerMode mode, double scale, MeasureUnit unit) {
  for (Step& step : steps) {
    step.ratio = JustRatio(mode, step.semitones);
    step.shown = ShownLengthOf(static_cast<float>(scale / step.ratio), unit);
  }
  return steps;
}

// "nut", "7", and in the modified diatonic the added fret of each octave as the screen
// numbers it, with the half sign or the plus.
std::string TwelveToneLabel(const WorkshopRequest& request, int counter) {
  if (counter == 0) return "nut";
  if (request.configuration != Configuration::ModifiedDiatonic) return std::to_string(counter);
  const FretNumber fret = ModifiedDiatonicNumber(counter);
  return fret.half ? AddedFretLabel(fret.number, request.plusLabels) : std::to_string(fret.number);
}

// The full-screen program's own generator and rounding, for the octave in 12 semitones.
// 2^(s/12) is exact where s is a multiple of 12: fret 12 of a chromatic scale is at half.
std::vector<Step> TwelveToneSteps(const WorkshopRequest& request) {
  const FretRequest screenRequest{request.configuration, request.fretCount, ScaleSingleInOutputUnit(request),
                                  request.outputUnit};
  std::vector<Step> steps;
  for (const FretMark& mark : FretMarksOf(screenRequest)) {
    steps.push_back({mark.counter, TwelveToneLabel(request, mark.counter), mark.semitone,
                     std::exp2(mark.semitone / 12.0), mark.shown});
  }
  return steps;
}

// A diatonic board with added frets: the screen's own walk up the string, a row every
// semitone, of which the board keeps its frets' semitones.
std::vector<Step> DulcimerSteps(const WorkshopRequest& request) {
  const std::vector<DulcimerFret> frets = DulcimerFrets(request.addedFrets, request.fretCount);
  const FretRequest everySemitone{Configuration::Chromatic, frets.back().semitone, ScaleSingleInOutputUnit(request),
                                  request.outputUnit};
  const std::vector<FretMark> marks = FretMarksOf(everySemitone);
  std::vector<Step> steps{{0, "nut", 0, 1, marks.front().shown}};
  for (const DulcimerFret& fret : frets) {
    steps.push_back({static_cast<int>(steps.size()), DulcimerLabel(fret, request.plusLabels), fret.semitone,
                     std::exp2(fret.semitone / 12.0), marks[static_cast<std::size_t>(fret.semitone)].shown});
  }
  return steps;
}

// Other tunings: the exact distance rounded in the unit as the screen rounds its marks.
std::vector<Step> TuningSteps(const WorkshopRequest& request, double scale) {
  std::vector<Step> steps;
  for (int fret = 0; fret <= request.fretCount; ++fret) {
    double ratio = 1;
    if (fret > 0) ratio = RatioOfFret(request.tuning, fret);
    const ShownLength shown = ShownLengthOf(static_cast<float>(scale / ratio), request.outputUnit);
    steps.push_back({fret, fret == 0 ? "nut" : std::to_string(fret), fret, ratio, shown});
  }
  return steps;
}

void WithChartNames(std::vector<FretPosition>& positions, const Tuning& tuning) {
  const auto* chart = std::get_if<ChartFile>(&tuning);
  for (FretPosition& position : positions) {
    if (chart != nullptr && position.fret > 0) position.name = NameOfChartFret(chart->chart, position.fret);
  }
}

}  // namespace

double LengthIn(const GivenLength& length, MeasureUnit unit) {
  if (length.unit == unit) return length.value;
  return FromMillimetres(InMillimetres(length.value, length.unit), unit);
}

double ShortestScaleMm(const WorkshopRequest& request) {
  double shortest = LengthIn(request.scale, MeasureUnit::Millimetres);
  if (request.fanning) shortest = std::min(shortest, LengthIn(request.fanning->bassScale, MeasureUnit::Millimetres));
  for (const GivenLength& scale : request.strings->scales)
    shortest = std::min(shortest, LengthIn(scale, MeasureUnit::Millimetres));
  return shortest;
}

double ScaleInOutputUnit(const WorkshopRequest& request) { return LengthIn(request.scale, request.outputUnit); }

float ScaleSingleInOutputUnit(const WorkshopRequest& request) {
  if (request.scale.unit == request.outputUnit) return request.scale.single;
  return static_cast<float>(ScaleInOutputUnit(request));
}

bool IsTwelveTone(const Tuning& tuning) {
  const auto* equal = std::get_if<EqualDivisions>(&tuning);
  return equal != nullptr && equal->steps == 12 && equal->OfTheOctave();
}

double RatioOfFret(const Tuning& tuning, int fret) {
  if (const auto* scala = std::get_if<ScalaFile>(&tuning)) return RatioOfStep(scala->tuning, fret);
  if (const auto* chart = std::get_if<ChartFile>(&tuning)) return fret == 0 ? 1 : RatioOfChartFret(chart->chart, fret);
  const EqualDivisions& equal = std::get<EqualDivisions>(tuning);
  // exp2 for the octave, exact where the steps make whole octaves.
  if (equal.OfTheOctave()) return std::exp2(fret / equal.steps);
  return std::pow(equal.period, fret / equal.steps);
}

int DegreesOf(const Tuning& tuning) {
  if (const auto* scala = std::get_if<ScalaFile>(&tuning)) return static_cast<int>(scala->tuning.ratios.size());
  if (const auto* chart = std::get_if<ChartFile>(&tuning)) return static_cast<int>(chart->chart.frets.size());
  return static_cast<int>(std::ceil(std::get<EqualDivisions>(tuning).steps));
}

std::vector<FretPosition> FretPositionsOf(const WorkshopRequest& request) {
  const double scale = ScaleInOutputUnit(request);
  const bool twelveTone = IsTwelveTone(request.tuning);
  std::vector<FretPosition> positions;
  std::vector<Step> steps = !twelveTone                  ? TuningSteps(request, scale)
                            : request.addedFrets.empty() ? TwelveToneSteps(request)
                                                         : DulcimerSteps(request);
  if (request.justMode) steps = JustSteps(std::move(steps), *request.justMode, scale, request.outputUnit);
  for (const Step& step : steps) {
    positions.push_back(PositionOf(step, scale, request.outputUnit));
    if (positions.size() > 1) {
      positions.back().spacing = positions[positions.size() - 2].fromBridge - positions.back().fromBridge;
    }
  }
  WithChartNames(positions, request.tuning);
  return positions;
}

BoardPoint StringGeometry::At(std::size_t string, double ratio) const {
  return {bridge[string].x + (nut[string].x - bridge[string].x) / ratio,
          bridge[string].y + (nut[string].y - bridge[string].y) / ratio};
}

double PerpendicularRatio(const WorkshopRequest& request, const std::vector<FretPosition>& positions) {
  if (request.fanning->squareAtBridge) return std::numeric_limits<double>::infinity();  // 1 / ratio = 0: at the bridge
  const double at = request.fanning->perpendicular;
  const auto below = static_cast<std::size_t>(std::floor(at));
  if (below + 1 >= positions.size()) return positions.back().pitchRatio;
  const double fraction = at - static_cast<double>(below);
  return std::exp2(std::log2(positions[below].pitchRatio) * (1 - fraction) +
                   std::log2(positions[below + 1].pitchRatio) * fraction);
}

std::vector<Length> StringCentres(int count, Length spread, StringSpacing spacing, const std::vector<Length>& gauges) {
  if (count == 1) return {Length()};
  std::vector<Length> centres(static_cast<std::size_t>(count));
  const bool proportional = spacing == StringSpacing::Proportional && gauges.size() == centres.size();
  Length halfGauges;  // what the strings themselves take between the outer centres
  for (std::size_t i = 1; proportional && i < centres.size(); ++i)
    halfGauges = halfGauges + (gauges[i - 1] + gauges[i]) / 2;
  const Length gap = (spread - halfGauges) / (count - 1);
  centres[0] = -spread / 2;
  for (std::size_t i = 1; i < centres.size(); ++i) {
    centres[i] = centres[i - 1] + gap + (proportional ? (gauges[i - 1] + gauges[i]) / 2 : Length());
  }
  return centres;
}

std::optional<std::size_t> StringTouchingTheOneBefore(int count, Length spread, StringSpacing spacing,
                                                      const std::vector<Length>& gauges) {
  if (gauges.empty()) return std::nullopt;
  const std::vector<Length> centres = StringCentres(count, spread, spacing, gauges);
  for (std::size_t i = 1; i < centres.size(); ++i) {
    if (!(centres[i] - centres[i - 1] > (gauges[i - 1] + gauges[i]) / 2)) return i;
  }
  return std::nullopt;
}

namespace {

std::vector<double> ScalesOfStrings(const WorkshopRequest& request, int count) {
  const double treble = ScaleInOutputUnit(request);
  std::vector<double> scales;
  for (const GivenLength& scale : request.strings->scales) scales.push_back(LengthIn(scale, request.outputUnit));
  if (!scales.empty()) return scales;
  const double bass = request.fanning ? LengthIn(request.fanning->bassScale, request.outputUnit) : treble;
  for (int i = 0; i < count; ++i) scales.push_back(count == 1 ? treble : bass + (treble - bass) * i / (count - 1));
  return scales;
}

}  // namespace

namespace {

// Each inner string's ends on the straight lines through the outer strings' ends, at its
// own place across the board: a nut is one piece and a bridge one line of saddles, and
// with equal spacing every fret's points then stay on one line too.
void OnStraightEnds(StringGeometry& geometry) {
  const std::size_t last = geometry.nut.size() - 1;
  const auto onLine = [](BoardPoint from, BoardPoint to, double y) {
    return BoardPoint{from.x + (to.x - from.x) * (y - from.y) / (to.y - from.y), y};
  };
  for (std::size_t i = 1; i < last; ++i) {
    geometry.nut[i] = onLine(geometry.nut[0], geometry.nut[last], geometry.nut[i].y);
    geometry.bridge[i] = onLine(geometry.bridge[0], geometry.bridge[last], geometry.bridge[i].y);
    geometry.scales[i] = std::hypot(geometry.bridge[i].x - geometry.nut[i].x, geometry.bridge[i].y - geometry.nut[i].y);
  }
}

// Every string's frets: the positions' own, or where the strings are tuned to steps of a
// tuning that is not equal, the steps counted from each string's own.
std::vector<std::vector<double>> EveryStringsRatios(const WorkshopRequest& request, std::size_t strings,
                                                    const std::vector<FretPosition>& positions) {
  std::vector<double> ratios;
  for (const FretPosition& position : positions) ratios.push_back(position.pitchRatio);
  const std::vector<int>& open = request.strings->openSteps;
  if (open.empty() || std::holds_alternative<EqualDivisions>(request.tuning)) {
    return std::vector<std::vector<double>>(strings, ratios);
  }
  std::vector<std::vector<double>> every;
  for (const int step : open) {
    every.emplace_back();
    for (const FretPosition& position : positions)
      every.back().push_back(RatioAbove(request.tuning, step, position.fret));
  }
  return every;
}

}  // namespace

// A straight board's strings run from x = 0 to the scale. A fanned one's outer strings
// have their scales along themselves, their bridge points set so that the perpendicular
// fret's points both stand at one x and the treble string's nut at x = 0; its inner
// strings have their own scales where given, or run between the straight nut and bridge.
StringGeometry StringGeometryOf(const WorkshopRequest& request, const std::vector<FretPosition>& positions) {
  const StringSet& set = *request.strings;
  const MeasureUnit unit = request.outputUnit;
  StringGeometry geometry;
  geometry.unit = unit;
  for (const Length gauge : set.gauges) geometry.gauges.push_back(gauge.In(unit));
  geometry.scales = ScalesOfStrings(request, set.count);
  const std::vector<Length> nutY = StringCentres(set.count, set.nutSpread, set.spacing, set.gauges);
  const std::vector<Length> bridgeY = StringCentres(set.count, set.bridgeSpacing, set.spacing, set.gauges);
  const std::size_t count = geometry.scales.size();
  geometry.fretRatios = EveryStringsRatios(request, count, positions);
  if (!request.fanning) {
    for (std::size_t i = 0; i < count; ++i) {
      geometry.nut.push_back({0, nutY[i].In(unit)});
      geometry.bridge.push_back({geometry.scales[i], bridgeY[i].In(unit)});
    }
    return geometry;
  }
  const double perpendicular = PerpendicularRatio(request, positions);
  std::vector<BoardPoint> along;  // from the bridge point to the nut point
  for (std::size_t i = 0; i < count; ++i) {
    const double across = (nutY[i] - bridgeY[i]).In(unit);
    along.push_back({-std::sqrt(geometry.scales[i] * geometry.scales[i] - across * across), across});
    geometry.nut.push_back({0, nutY[i].In(unit)});
    geometry.bridge.push_back({0, bridgeY[i].In(unit)});
  }
  // Where every string's fret point P = B + (N - B) / ratio has the treble one's x.
  for (std::size_t i = 0; i < count; ++i) {
    geometry.bridge[i].x = -along.back().x + (along.back().x - along[i].x) / perpendicular;
    geometry.nut[i].x = geometry.bridge[i].x + along[i].x;
  }
  if (set.scales.empty()) OnStraightEnds(geometry);
  return geometry;
}

}  // namespace talvo
