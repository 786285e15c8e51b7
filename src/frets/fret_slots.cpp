// A fret's slots. Fretlets run parallel to the line an even fret would take there (all
// the strings at their mean ratio), so that joined ones are a straight slot placed to
// put the strings it crosses as little off their notes as it can, the worst either way.
#include "frets/fret_slots.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>

#include "frets/board_geometry.h"

namespace talvo {
namespace {

constexpr int kPlacingSteps = 40;  // halvings of the fretlet's offset: to a billionth of a millimetre
constexpr int kGoldenSteps = 80;   // of a tied fret's: the bracket shrinks to 1e-17 of itself

BoardEdge StringLine(const StringGeometry& strings, std::size_t string) {
  return {strings.nut[string], strings.bridge[string]};
}

// The exact length from the bridge over the length there when stopped at `at`: above 1 sharp.
double RatioOffAt(const StringGeometry& strings, std::size_t string, std::size_t position, BoardPoint at,
                  BoardPoint direction) {
  const BoardPoint stopped = Meeting(at, direction, StringLine(strings, string));
  const BoardPoint bridge = strings.bridge[string];
  return Distance(strings.FretPoint(string, position), bridge) / Distance(stopped, bridge);
}

// The direction across the board of the fret the strings' mean ratio would give; square
// across a board of one string.
BoardPoint EvenDirection(const StringGeometry& strings, std::size_t position) {
  if (strings.scales.size() == 1) return {0, 1};
  double logs = 0;
  for (const std::vector<double>& ratios : strings.fretRatios) logs += std::log(ratios[position]);
  const double mean = std::exp(logs / static_cast<double>(strings.fretRatios.size()));
  const BoardPoint bass = strings.At(0, mean), treble = strings.At(strings.scales.size() - 1, mean);
  const double length = Distance(bass, treble);
  return {(treble.x - bass.x) / length, (treble.y - bass.y) / length};
}

// Where a fretlet of string i meets the one of the string beyond it: midway between them.
BoardEdge MidwayLine(const StringGeometry& strings, std::size_t bass, std::size_t treble) {
  return {Between(strings.nut[bass], strings.nut[treble], 0.5),
          Between(strings.bridge[bass], strings.bridge[treble], 0.5)};
}

struct FittedFretlet {
  BoardPoint through;
  double worstCents;
};

double SquaredDistance(BoardPoint a, BoardPoint b) { return (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y); }

// A string's squared length from its bridge where a line along the fretlets' direction,
// moved `offset` toward the bridge, crosses it: the crossing moves linearly with the
// offset, so the squared length is a quadratic in it.
struct StoppedLength {
  double exact;  // squared, at the string's own point
  double a, b, c;
  double RatioAt(double offset) const { return exact / ((a * offset + b) * offset + c); }
};

// The line along `direction` across strings [first, last] that makes the worst of them
// least off, either way: each string's ratio grows as the line moves toward the bridge,
// so the offset where the sharpest and the flattest balance is halved down to. The ratios
// are compared squared, which orders them the same, so that only the answer takes a root.
FittedFretlet Fit(const StringGeometry& strings, std::size_t position, std::size_t first, std::size_t last,
                  BoardPoint direction) {
  const BoardPoint origin = strings.FretPoint(first, position);
  const BoardPoint normal{direction.y, -direction.x};  // toward the bridge
  std::vector<StoppedLength> lengths;
  double low = 0, high = 0;
  for (std::size_t string = first; string <= last; ++string) {
    const BoardPoint point = strings.FretPoint(string, position), bridge = strings.bridge[string];
    const BoardPoint at0 = Meeting(origin, direction, StringLine(strings, string));
    const BoardPoint at1 = Meeting({origin.x + normal.x, origin.y + normal.y}, direction, StringLine(strings, string));
    const BoardPoint w{at0.x - bridge.x, at0.y - bridge.y}, v{at1.x - at0.x, at1.y - at0.y};
    lengths.push_back(
        {SquaredDistance(point, bridge), v.x * v.x + v.y * v.y, 2 * (w.x * v.x + w.y * v.y), w.x * w.x + w.y * w.y});
    const double offset = (point.x - origin.x) * normal.x + (point.y - origin.y) * normal.y;
    low = std::min(low, offset);
    high = std::max(high, offset);
  }
  const auto extremes = [&](double offset) {
    double sharpest = 0, flattest = std::numeric_limits<double>::infinity();
    for (const StoppedLength& length : lengths) {
      sharpest = std::max(sharpest, length.RatioAt(offset));
      flattest = std::min(flattest, length.RatioAt(offset));
    }
    return std::pair{sharpest, flattest};
  };
  for (int step = 0; step < kPlacingSteps && first != last && high > low; ++step) {
    const double middle = (low + high) / 2;
    const auto [sharpest, flattest] = extremes(middle);
    (sharpest * flattest > 1 ? high : low) = middle;
  }
  if (first == last) return {origin, std::abs(CentsOffAt(strings, first, position, origin, direction))};
  const double offset = (low + high) / 2;
  const auto [sharpest, flattest] = extremes(offset);
  return {{origin.x + normal.x * offset, origin.y + normal.y * offset},
          600 * std::max(std::log2(sharpest), -std::log2(flattest))};
}

// Strings [first, last] cut by one straight fretlet, from the edge or the midway line on
// its bass side to the one on its treble side.
FretSlot Fretlet(const StringGeometry& strings, std::size_t first, std::size_t last, const FittedFretlet& fitted,
                 BoardPoint direction, const FretSides& edges) {
  const std::size_t count = strings.scales.size();
  const BoardEdge bass = first == 0 ? edges.bass : MidwayLine(strings, first - 1, first);
  const BoardEdge treble = last + 1 == count ? edges.treble : MidwayLine(strings, last, last + 1);
  return {static_cast<int>(first + 1),
          static_cast<int>(last + 1),
          {Meeting(fitted.through, direction, bass), Meeting(fitted.through, direction, treble)},
          0,
          fitted.worstCents};
}

// Fretlets a string, or joined from the bass up while every string stays within the tolerance.
std::vector<FretSlot> Fretlets(const StringGeometry& strings, std::size_t position, const FretSides& edges,
                               const BoardShape& shape) {
  const BoardPoint direction = EvenDirection(strings, position);
  const bool joined = shape.fretlets == FretletStyle::Merge;
  std::vector<FretSlot> slots;
  for (std::size_t first = 0; first < strings.scales.size();) {
    std::size_t last = first;
    FittedFretlet fitted = Fit(strings, position, first, first, direction);
    while (joined && last + 1 < strings.scales.size()) {
      const FittedFretlet wider = Fit(strings, position, first, last + 1, direction);
      if (!(wider.worstCents <= shape.mergeCents)) break;
      fitted = wider;
      ++last;
    }
    slots.push_back(Fretlet(strings, first, last, fitted, direction, edges));
    first = last + 1;
  }
  return slots;
}

// Where the sum of the squared cents of the served strings is least, along the normal to
// `direction` from `origin`: each string's cents fall as the line moves toward the bridge,
// so the sum has one least between the outermost of their own points.
double LeastSquaresOffset(const StringGeometry& strings, std::size_t position, const std::vector<bool>& served,
                          BoardPoint origin, BoardPoint direction) {
  const BoardPoint normal{direction.y, -direction.x};
  double low = std::numeric_limits<double>::infinity(), high = -low;
  for (std::size_t string = 0; string < served.size(); ++string) {
    if (!served[string]) continue;
    const BoardPoint point = strings.FretPoint(string, position);
    const double offset = (point.x - origin.x) * normal.x + (point.y - origin.y) * normal.y;
    low = std::min(low, offset);
    high = std::max(high, offset);
  }
  const auto squares = [&](double offset) {
    double sum = 0;
    for (std::size_t string = 0; string < served.size(); ++string) {
      if (!served[string]) continue;
      const double cents = CentsOffAt(strings, string, position,
                                      {origin.x + normal.x * offset, origin.y + normal.y * offset}, direction);
      sum += cents * cents;
    }
    return sum;
  };
  const double golden = (std::sqrt(5.0) - 1) / 2;
  for (int step = 0; step < kGoldenSteps && high - low > 0; ++step) {
    const double a = high - golden * (high - low), b = low + golden * (high - low);
    if (squares(a) < squares(b)) {
      high = b;
    } else {
      low = a;
    }
  }
  return (low + high) / 2;
}

// The slot trimmed by the slot stop at the board's edges: at its ends that lie on them.
void StoppedAtTheEdges(FretSlot& slot, bool atBass, bool atTreble, double stop) {
  slot.length = PathLength(slot.path) - (atBass ? stop : 0) - (atTreble ? stop : 0);
  slot.path = Trimmed(slot.path, atBass ? stop : 0, atTreble ? stop : 0);
}

}  // namespace

TiedFret TiedFretOf(const StringGeometry& strings, std::size_t position, double toleranceCents) {
  const std::size_t count = strings.scales.size();
  TiedFret fret{strings.FretPoint(0, position), EvenDirection(strings, position), std::vector<bool>(count, true)};
  const BoardPoint origin = fret.through, normal{fret.direction.y, -fret.direction.x};
  for (std::size_t left = count; left > 0; --left) {
    const double offset = LeastSquaresOffset(strings, position, fret.served, origin, fret.direction);
    fret.through = {origin.x + normal.x * offset, origin.y + normal.y * offset};
    // The string furthest off leaves it first: the rest may then agree.
    std::optional<std::size_t> furthest;
    double most = toleranceCents;
    for (std::size_t string = 0; string < count; ++string) {
      const double off = std::abs(CentsOffAt(strings, string, position, fret.through, fret.direction));
      if (fret.served[string] && off > most) std::tie(furthest, most) = std::pair{string, off};
    }
    if (!furthest || left == 1) break;
    fret.served[*furthest] = false;
  }
  return fret;
}

CrossLine TiedLineOf(const StringGeometry& strings, const TiedFret& fret) {
  CrossLine line;
  for (std::size_t string = 0; string < strings.scales.size(); ++string)
    line.onStrings.push_back(Meeting(fret.through, fret.direction, StringLine(strings, string)));
  return line;
}

std::vector<FretSlot> TiedSlotsOf(const StringGeometry& strings, std::size_t position, const TiedFret& fret,
                                  const CrossLine& line, const FretSides& edges, const BoardShape& shape,
                                  std::vector<double>& cents) {
  const std::size_t count = strings.scales.size();
  const double stop = shape.slotStop.In(strings.unit);
  std::vector<FretSlot> slots{{1, static_cast<int>(count), {line.bassEnd, line.trebleEnd}, 0, 0}};
  StoppedAtTheEdges(slots.front(), true, true, stop);
  cents.assign(count, 0);
  for (std::size_t string = 0; string < count; ++string) {
    cents[string] = CentsOffAt(strings, string, position, fret.through, fret.direction);
    if (fret.served[string]) slots.front().worstCents = std::max(slots.front().worstCents, std::abs(cents[string]));
  }
  for (std::size_t first = 0; first < count;) {
    if (fret.served[first]) {
      ++first;
      continue;
    }
    std::size_t last = first;
    FittedFretlet fitted = Fit(strings, position, first, first, fret.direction);
    while (last + 1 < count && !fret.served[last + 1]) {
      const FittedFretlet wider = Fit(strings, position, first, last + 1, fret.direction);
      if (!(wider.worstCents <= shape.mergeCents)) break;
      fitted = wider;
      ++last;
    }
    FretSlot tastino = Fretlet(strings, first, last, fitted, fret.direction, edges);
    tastino.tastino = true;
    StoppedAtTheEdges(tastino, first == 0, last + 1 == count, stop);
    for (std::size_t string = first; string <= last; ++string)
      cents[string] = CentsOffAt(strings, string, position, fitted.through, fret.direction);
    slots.push_back(std::move(tastino));
    first = last + 1;
  }
  return slots;
}

double CentsOffAt(const StringGeometry& strings, std::size_t string, std::size_t position, BoardPoint at,
                  BoardPoint direction) {
  return 1200 * std::log2(RatioOffAt(strings, string, position, at, direction));
}

std::vector<FretSlot> SlotsOf(const StringGeometry& strings, std::size_t position, const CrossLine& line,
                              const FretSides& edges, const BoardShape& shape) {
  const double stop = shape.slotStop.In(strings.unit);
  const int count = static_cast<int>(strings.scales.size());
  std::vector<FretSlot> slots;
  if (line.straight || shape.fretlets == FretletStyle::Polyline) {
    double worst = 0;
    const BoardPoint along{line.trebleEnd.x - line.bassEnd.x, line.trebleEnd.y - line.bassEnd.y};
    for (std::size_t i = 0; line.straight && i < strings.scales.size(); ++i)
      worst = std::max(worst, std::abs(CentsOffAt(strings, i, position, line.bassEnd, along)));
    slots.push_back({1, count, line.Path(), 0, worst});
  } else {
    slots = Fretlets(strings, position, edges, shape);
  }
  for (FretSlot& slot : slots) slot.length = PathLength(slot.path);
  slots.front().length -= stop;
  slots.back().length -= stop;
  slots.front().path = Trimmed(slots.front().path, stop, slots.size() == 1 ? stop : 0);
  if (slots.size() > 1) slots.back().path = Trimmed(slots.back().path, 0, stop);
  return slots;
}

}  // namespace talvo
