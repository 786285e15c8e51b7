// A measured board fitted to each rule by least squares, robustly: the measured places
// against the rule's parts of the scale, with the scale and the nut's offset the two
// unknowns of a straight line; and how the board plays, with its cures.
#include "frets/board_check.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "frets/option_names.h"
#include "measure/length_reader.h"
#include "measure/number_text.h"
#include "measure/outside_text.h"

namespace talvo {

constexpr double kCentsPerOctave = 1200;

double RuleFraction(FretRule rule, int fret, const ScalaTuning* scala) {
  const auto ofDivisor = [fret](double divisor) { return 1 - std::pow(1 - 1 / divisor, fret); };
  switch (rule) {
    case FretRule::Equal: return 1 - std::exp2(-fret / 12.0);
    case FretRule::Eighteen: return ofDivisor(18);
    case FretRule::Rule17817: return ofDivisor(17.817);
    case FretRule::Rule17835: return ofDivisor(17.835);
    case FretRule::Scala: break;
  }
  return 1 - 1 / RatioOfStep(*scala, fret);
}

namespace {

// The regularised incomplete beta function by its continued fraction (Lentz's method).
double IncompleteBeta(double a, double b, double x) {
  if (x <= 0) return 0;
  if (x >= 1) return 1;
  if (x > (a + 1) / (a + b + 2)) return 1 - IncompleteBeta(b, a, 1 - x);
  const double front =
      std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) + b * std::log1p(-x)) / a;
  constexpr double kTiny = 1e-300;
  double c = 1, d = 1 - (a + b) * x / (a + 1);
  d = 1 / (std::abs(d) < kTiny ? kTiny : d);
  double fraction = d;
  for (int m = 1; m <= 300; ++m) {
    for (const double numerator : {m * (b - m) * x / ((a + 2 * m - 1) * (a + 2 * m)),
                                   -(a + m) * (a + b + m) * x / ((a + 2 * m) * (a + 2 * m + 1))}) {
      d = 1 + numerator * d;
      d = 1 / (std::abs(d) < kTiny ? kTiny : d);
      c = 1 + numerator / c;
      c = std::abs(c) < kTiny ? kTiny : c;
      fraction *= c * d;
    }
    if (std::abs(c * d - 1) < 1e-15) break;
  }
  return front * fraction;
}

// The share of Student's t within ±t.
double StudentShare(double t, int freedom) {
  const double v = freedom;
  return 1 - IncompleteBeta(v / 2, 0.5, v / (v + t * t));
}

struct Line {
  double slope = 0, intercept = 0, slopeError = 0, interceptError = 0, squares = 0, residual = 0;
  double sxx = 0, meanX = 0, count = 0;
  int freedom = 0;

  // A point's share of the fit: its leverage there.
  double Leverage(double x) const { return 1 / count + (x - meanX) * (x - meanX) / sxx; }
};

// The line through the points kept (every one where none is said).
std::optional<Line> LeastSquares(const std::vector<double>& x, const std::vector<double>& y,
                                 const std::vector<bool>& kept) {
  double n = 0;
  for (std::size_t i = 0; i < x.size(); ++i) n += kept[i];
  Line line;
  for (std::size_t i = 0; i < x.size(); ++i) line.meanX += kept[i] ? x[i] / n : 0;
  double meanY = 0;
  for (std::size_t i = 0; i < x.size(); ++i) meanY += kept[i] ? y[i] / n : 0;
  double sxy = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (!kept[i]) continue;
    line.sxx += (x[i] - line.meanX) * (x[i] - line.meanX);
    sxy += (x[i] - line.meanX) * (y[i] - meanY);
  }
  if (!(line.sxx > 0)) return std::nullopt;
  line.slope = sxy / line.sxx;
  line.intercept = meanY - line.slope * line.meanX;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double residual = y[i] - line.slope * x[i] - line.intercept;
    line.squares += kept[i] ? residual * residual : 0;
  }
  line.count = n;
  line.freedom = static_cast<int>(n) - 2;
  line.residual = std::sqrt(line.squares / line.freedom);
  line.slopeError = line.residual / std::sqrt(line.sxx);
  line.interceptError = line.residual * std::sqrt(1 / n + line.meanX * line.meanX / line.sxx);
  return line;
}

// The places from the nut's face: as measured, or the gaps summed.
std::vector<double> FromNut(const MeasuredBoard& board) {
  std::vector<double> places;
  double sum = 0;
  for (const MeasuredFret& fret : board.frets)
    places.push_back(board.from == MeasuredFrom::Gap ? (sum += fret.mm) : fret.mm);
  return places;
}

// The rule's fractions for the frets, as the line's x: from the nut, or from the bridge.
std::vector<double> FractionsOf(const MeasuredBoard& board, FretRule rule, const ScalaTuning* scala) {
  std::vector<double> x;
  for (const MeasuredFret& fret : board.frets) {
    const double g = RuleFraction(rule, fret.fret, scala);
    x.push_back(board.from == MeasuredFrom::Bridge ? 1 - g : g);
  }
  return x;
}

// A fret against the fit of the others: a fret in the fit by its residual over 1 less its
// leverage (so that a fret set wrong does not hide its error by pulling the line to it), a
// fret left out by its distance from the fit; each with the standard error of that.
CheckedFret JudgedFret(const Line& line, double x, double y, bool kept, int number, bool fromBridge) {
  const double leverage = line.Leverage(x);
  const double residual = y - line.slope * x - line.intercept;
  CheckedFret fret;
  fret.fret = number;
  fret.fitted = kept;
  const double deleted = kept ? residual / (1 - leverage) : residual;
  // The others' scatter: without the fret's own residual where it is in the fit.
  const double othersSquares = kept ? line.squares - residual * deleted : line.squares;
  const int othersFreedom = line.freedom - (kept ? 1 : 0);
  const double spread = othersFreedom > 0 ? std::sqrt(std::max(0.0, othersSquares) / othersFreedom) : 0;
  const double deletedError = spread * (kept ? std::sqrt(1 / (1 - leverage)) : std::sqrt(1 + leverage));
  fret.standardErrors = deletedError > 0 ? std::abs(deleted) / deletedError : 0;
  fret.measuredMm = y;
  fret.idealMm = y - deleted;
  const double placeError = line.residual * std::sqrt(leverage);
  // The string's length from the fret to the saddle as the rule wants it, and as measured.
  const double ideal = line.slope * (fromBridge ? x : 1 - x);
  fret.errorMm = fromBridge ? -deleted : deleted;  // toward the bridge is positive
  fret.errorCents = kCentsPerOctave * std::log2(ideal / (ideal - fret.errorMm));
  fret.centsUncertainty = kCentsPerOctave / std::log(2.0) * placeError / ideal;
  // As it plays: the open string from the nut's face to the saddle the fit puts, the fret's
  // note from the fret as it stands.
  const double open = line.slope + line.intercept;
  const double sounding = fromBridge ? y : open - y;
  fret.fromEqualCents = kCentsPerOctave * std::log2(open / sounding) - 100.0 * number;
  return fret;
}

// The scatter, and the scale's and the nut's errors with it, counting each fret left out
// as standing at the edge of the 99 % interval: a fret left out by chance would otherwise
// narrow the interval the scale is stated within.
void WidenedForFretsLeftOut(RuleFit& fit, const Line& line, const std::vector<double>& x, const std::vector<double>& y,
                            const std::vector<bool>& kept) {
  const double edge = fit.interval * line.residual;
  double squares = line.squares;
  int count = line.freedom;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (kept[i]) continue;
    const double residual = y[i] - line.slope * x[i] - line.intercept;
    squares += std::min(residual * residual, edge * edge);
    ++count;
  }
  if (count == line.freedom || !(line.residual > 0)) return;
  const double widened = std::sqrt(squares / count) / line.residual;
  fit.residualMm *= widened;
  fit.scaleError *= widened;
  fit.offsetError *= widened;
}

// The rule fitted to the frets kept, every fret judged against it.
std::optional<RuleFit> FitOf(const MeasuredBoard& board, FretRule rule, const ScalaTuning* scala,
                             const std::vector<bool>& kept, double toleranceCents, double standardErrors) {
  const std::vector<double> x = FractionsOf(board, rule, scala), y = FromNut(board);
  // From the nut: place = L g + c. From the bridge: distance = L (1 - g) + c, c the saddle's offset.
  const auto line = LeastSquares(x, y, kept);
  if (!line) return std::nullopt;
  RuleFit fit{rule,
              line->slope,
              line->slopeError,
              line->intercept,
              line->interceptError,
              line->residual,
              line->squares,
              StudentInterval(0.99, line->freedom),
              {}};
  for (std::size_t i = 0; i < x.size(); ++i) {
    CheckedFret fret = JudgedFret(*line, x[i], y[i], kept[i], board.frets[i].fret, board.from == MeasuredFrom::Bridge);
    fret.worthMoving = std::abs(fret.errorCents) > toleranceCents;
    fret.cutOff = !fret.worthMoving && fret.standardErrors > standardErrors;
    fit.frets.push_back(fret);
  }
  WidenedForFretsLeftOut(fit, *line, x, y, kept);
  return fit;
}

// The frets the rule's fit keeps: while a fret in it is worth moving and stands out of the
// others' scatter (past their 99 % interval), or stands out by more than the standard
// errors, the one that stands out most is left out and the fit made again, as long as the
// rest still measure a scatter. A fret worth moving by chance, within the scatter of a short
// string's frets, stays in.
std::vector<bool> KeptFrets(const MeasuredBoard& board, FretRule rule, const ScalaTuning* scala, double toleranceCents,
                            double standardErrors) {
  std::vector<bool> kept(board.frets.size(), true);
  for (std::size_t count = kept.size(); count > 4; --count) {
    const auto fit = FitOf(board, rule, scala, kept, toleranceCents, standardErrors);
    if (!fit) break;
    const double outside = StudentInterval(0.99, static_cast<int>(count) - 3);
    const CheckedFret* worst = nullptr;
    for (const CheckedFret& fret : fit->frets) {
      const bool standsOut = (fret.worthMoving && fret.standardErrors > outside) || fret.cutOff;
      if (fret.fitted && standsOut && (worst == nullptr || fret.standardErrors > worst->standardErrors)) worst = &fret;
    }
    if (worst == nullptr) break;
    kept[static_cast<std::size_t>(worst - fit->frets.data())] = false;
  }
  return kept;
}

// How much worse a rule must fit than the best before the measurements tell them apart:
// the likelihood ratio of two fits with as many unknowns, n ln(S2 / S1), past 10.
// Equal temperament, the rule nearly every board is made by, is told apart only past twice
// that: a board of another rule shows it in every fret, one of equal temperament only by chance.
constexpr double kTelling = 10, kTellingFromEqual = 20;

bool SameRule(FretRule one, FretRule other) {
  const auto equal = [](FretRule rule) { return rule == FretRule::Equal || rule == FretRule::Rule17817; };
  return one == other || (equal(one) && equal(other));
}

bool AllFinite(const RuleFit& fit) {
  bool finite = true;
  for (const double figure :
       {fit.scaleMm, fit.scaleError, fit.offsetMm, fit.offsetError, fit.residualMm, fit.squares, fit.interval}) {
    finite = finite && std::isfinite(figure);
  }
  return finite;
}

// The fret farthest from where the others put it: the first to measure again.
const CheckedFret& FarthestFret(const RuleFit& fit) {
  return *std::max_element(fit.frets.begin(), fit.frets.end(), [](const CheckedFret& one, const CheckedFret& other) {
    return std::abs(one.errorMm) < std::abs(other.errorMm) || std::isnan(other.errorMm);
  });
}

std::string FiguresMm(double mm) { return FixedNumber(mm, 3) + " mm"; }

// A fit describes a board: every fret, as measured and where the others put it, between
// the nut and the bridge the fit puts; a scale within a board's that the frets pin down
// (its 99 % interval above nothing); and every figure finite.
std::optional<Refusal> FitRefusal(const RuleFit& fit, MeasuredFrom from) {
  const double open = fit.scaleMm + fit.offsetMm;  // the nut's face, or the saddle, to the other end
  const std::string rule = std::string("by ") + NamedOf(kRuleWords, fit.rule)->title + ", ";
  const auto fromNut = [&](double place) { return from == MeasuredFrom::Bridge ? open - place : place; };
  for (const CheckedFret& fret : fit.frets) {
    const double measured = fromNut(fret.measuredMm);
    if (!(measured < open)) {
      const std::string name = "fret " + std::to_string(fret.fret);
      return Refusal{kMeasuredOption, rule + name + " stands at " + FiguresMm(measured) +
                                          " from the nut, past the bridge the frets put at " + FiguresMm(open) +
                                          ": check " + name};
    }
  }
  for (const CheckedFret& fret : fit.frets) {
    const std::string name = "fret " + std::to_string(fret.fret);
    const double ideal = fromNut(fret.idealMm);
    if (!(ideal > 0 && ideal < open)) {
      const int farthest = FarthestFret(fit).fret;
      return Refusal{kMeasuredOption, rule + "the other frets put " + name + " at " + FiguresMm(ideal) +
                                          " from the nut, off the board: check " + name +
                                          (farthest == fret.fret ? "" : " and fret " + std::to_string(farthest))};
    }
  }
  const std::string farthest =
      ": check fret " + std::to_string(FarthestFret(fit).fret) + ", the farthest from the rest";
  if (!(fit.scaleMm - fit.interval * fit.scaleError <= kLongestMeasuredMm)) {
    return Refusal{kMeasuredOption,
                   rule + "the frets give a scale of " + FiguresMm(fit.scaleMm) + ", longer than 10 m" + farthest};
  }
  if (!(fit.scaleMm - fit.interval * fit.scaleError > 0)) {
    return Refusal{kMeasuredOption, rule + "the frets do not pin the scale down (" + FiguresMm(fit.scaleMm) + " +/- " +
                                        FixedNumber(fit.scaleError, 3) + ")" + farthest};
  }
  bool finite = AllFinite(fit);
  for (const CheckedFret& fret : fit.frets) {
    for (const double figure :
         {fret.fromEqualCents, fret.measuredMm, fret.idealMm, fret.errorMm, fret.errorCents, fret.centsUncertainty}) {
      finite = finite && std::isfinite(figure);
    }
  }
  if (!finite) return Refusal{kMeasuredOption, rule + "the frets give no finite fit" + farthest};
  return std::nullopt;
}

}  // namespace

double StudentInterval(double p, int freedom) {
  double low = 0, high = 1;
  while (StudentShare(high, freedom) < p) high *= 2;
  for (int step = 0; step < 100; ++step) {
    const double middle = (low + high) / 2;
    (StudentShare(middle, freedom) < p ? low : high) = middle;
  }
  return (low + high) / 2;
}

namespace {

// Where the measurements cannot tell, equal temperament is presumed if it is among the
// rules that fit alike.
std::size_t ReportedIndex(const BoardCheck& check) {
  const bool equalTied =
      check.fits.front().rule == FretRule::Equal ||
      std::find(check.tiedWith.begin(), check.tiedWith.end(), FretRule::Equal) != check.tiedWith.end();
  const FretRule reported = check.rule ? *check.rule : equalTied ? FretRule::Equal : check.fits.front().rule;
  for (std::size_t i = 0; i < check.fits.size(); ++i) {
    if (check.fits[i].rule == reported) return i;
  }
  return 0;
}

}  // namespace

const RuleFit& ReportedFit(const BoardCheck& check) { return check.fits[ReportedIndex(check)]; }

namespace {

// Each fret's note against equal temperament, with the saddle `saddleMm` away from the nut
// and the nut `nutMm` toward the saddle: the stopped lengths are from the saddle.
struct Playing {
  double openMm = 0;
  std::vector<double> soundingMm;
  std::vector<int> frets;
  std::vector<StringSpec> strings;  // the string model's; none: the plain lengths
  Action action;

  // A note a fret and a string, string after string; by the plain lengths one a fret.
  std::vector<double> Cents(double saddleMm, double nutMm) const {
    std::vector<double> cents;
    for (std::size_t k = 0; k < frets.size() && strings.empty(); ++k) {
      cents.push_back(kCentsPerOctave * std::log2((openMm - nutMm + saddleMm) / (soundingMm[k] + saddleMm)) -
                      100.0 * frets[k]);
    }
    for (const StringSpec& string : strings) {
      const SetUpString set{string, openMm, action, {saddleMm, nutMm}};
      for (std::size_t k = 0; k < frets.size(); ++k)
        cents.push_back(CentsAtPlaceMm(set, openMm - soundingMm[k], std::exp2(frets[k] / 12.0)));
    }
    return cents;
  }
  int FretOf(std::size_t note) const { return frets[note % frets.size()]; }
};

Playing PlayingOf(const RuleFit& fit, MeasuredFrom from, const std::vector<StringSpec>& strings, Action action) {
  Playing playing;
  playing.openMm = fit.scaleMm + fit.offsetMm;
  for (const CheckedFret& fret : fit.frets) {
    playing.soundingMm.push_back(from == MeasuredFrom::Bridge ? fret.measuredMm : playing.openMm - fret.measuredMm);
    playing.frets.push_back(fret.fret);
  }
  for (const StringSpec& string : strings) {
    playing.strings.push_back(string);
    playing.strings.back().tensionN = TensionAtN(string, playing.openMm);
  }
  playing.action = action;
  return playing;
}

double SumOfSquares(const std::vector<double>& cents) {
  double sum = 0;
  for (const double each : cents) sum += each * each;
  return sum;
}

PlayingCure CureLeaving(CureKind kind, double saddleMm, double nutMm, const std::vector<double>& cents) {
  PlayingCure cure{kind, saddleMm, nutMm, {}, 0, std::sqrt(SumOfSquares(cents) / static_cast<double>(cents.size()))};
  for (const double each : cents) cure.worstCents = std::max(cure.worstCents, std::abs(each));
  return cure;
}

// The move that makes the sum of the squared cents least: golden-section search within a
// twentieth of the string either way, where the sum has one least.
template <typename Squares>
double LeastSquaresMove(double openMm, Squares squares) {
  const double golden = (std::sqrt(5.0) - 1) / 2;
  double low = -openMm / 20, high = openMm / 20;
  for (int step = 0; step < 200 && high - low > 1e-12; ++step) {
    const double one = high - golden * (high - low), other = low + golden * (high - low);
    if (squares(one) < squares(other)) {
      high = other;
    } else {
      low = one;
    }
  }
  return (low + high) / 2;
}

// The nut's move: by the plain lengths every fret's note shifts alike, by their mean.
double NutCureMm(const Playing& playing, const std::vector<double>& now) {
  if (!playing.strings.empty()) {
    return LeastSquaresMove(playing.openMm, [&](double nutMm) { return SumOfSquares(playing.Cents(0, nutMm)); });
  }
  double mean = 0;
  for (const double each : now) mean += each / static_cast<double>(now.size());
  return playing.openMm * (1 - std::exp2(-mean / kCentsPerOctave));
}

// The frets neither move brings within the tolerance on some string, refretted in tune
// with the better move.
std::optional<PlayingCure> RefretCure(const Playing& playing, const std::vector<PlayingCure>& moves,
                                      const std::vector<double>& afterSaddle, const std::vector<double>& afterNut,
                                      double toleranceCents) {
  const bool saddleBetter = moves[0].rmsCents <= moves[1].rmsCents;
  std::vector<int> frets;
  for (std::size_t note = 0; note < afterSaddle.size(); ++note) {
    const int fret = playing.FretOf(note);
    const bool off = std::abs(afterSaddle[note]) > toleranceCents && std::abs(afterNut[note]) > toleranceCents;
    if (off && std::find(frets.begin(), frets.end(), fret) == frets.end()) frets.push_back(fret);
  }
  if (frets.empty()) return std::nullopt;
  std::sort(frets.begin(), frets.end());
  std::vector<double> refretted = saddleBetter ? afterSaddle : afterNut;
  for (std::size_t note = 0; note < refretted.size(); ++note) {
    if (std::binary_search(frets.begin(), frets.end(), playing.FretOf(note))) refretted[note] = 0;
  }
  PlayingCure cure =
      CureLeaving(CureKind::Refret, saddleBetter ? moves[0].saddleMm : 0, saddleBetter ? 0 : moves[1].nutMm, refretted);
  cure.frets = frets;
  return cure;
}

// How the board plays and the cures for it, the fewest cents left first.
AsItPlays PlaysOf(const RuleFit& fit, MeasuredFrom from, double toleranceCents, const PlayingStrings* played) {
  const Playing playing =
      PlayingOf(fit, from, played ? played->strings : std::vector<StringSpec>(), played ? played->action : Action());
  const std::vector<double> now = playing.Cents(0, 0);
  AsItPlays plays;
  for (const StringSpec& string : playing.strings) plays.strings.push_back(string.pitch);
  const PlayingCure asItIs = CureLeaving(CureKind::Saddle, 0, 0, now);
  plays.rmsCents = asItIs.rmsCents;
  for (std::size_t note = 0; note < now.size(); ++note) {
    if (std::abs(now[note]) != asItIs.worstCents) continue;
    plays.worstCents = now[note];
    plays.worstFret = playing.FretOf(note);
  }
  const double saddle =
      LeastSquaresMove(playing.openMm, [&](double saddleMm) { return SumOfSquares(playing.Cents(saddleMm, 0)); });
  const double nut = NutCureMm(playing, now);
  const std::vector<double> afterSaddle = playing.Cents(saddle, 0), afterNut = playing.Cents(0, nut);
  plays.cures = {CureLeaving(CureKind::Saddle, saddle, 0, afterSaddle), CureLeaving(CureKind::Nut, 0, nut, afterNut)};
  if (auto refret = RefretCure(playing, plays.cures, afterSaddle, afterNut, toleranceCents))
    plays.cures.push_back(*refret);
  std::stable_sort(plays.cures.begin(), plays.cures.end(),
                   [](const PlayingCure& one, const PlayingCure& other) { return one.rmsCents < other.rmsCents; });
  return plays;
}

// The rule of 17.817 is equal temperament to within 1e-8: where it fits best, equal
// temperament stands first in its place, as the rule a board is made by.
void EqualTemperamentFirst(std::vector<RuleFit>& fits) {
  if (fits.front().rule != FretRule::Rule17817) return;
  const auto equal =
      std::find_if(fits.begin(), fits.end(), [](const RuleFit& fit) { return fit.rule == FretRule::Equal; });
  if (equal != fits.end()) std::rotate(fits.begin(), equal, equal + 1);
}

// Every rule fitted to the frets kept, the best first.
std::vector<RuleFit> FitsOver(const MeasuredBoard& board, const std::vector<FretRule>& rules, const ScalaTuning* scala,
                              const std::vector<bool>& kept, double toleranceCents, double standardErrors) {
  std::vector<RuleFit> fits;
  for (const FretRule rule : rules) {
    auto fit = FitOf(board, rule, scala, kept, toleranceCents, standardErrors);
    if (fit) fits.push_back(*std::move(fit));
  }
  std::stable_sort(fits.begin(), fits.end(),
                   [](const RuleFit& one, const RuleFit& other) { return one.squares < other.squares; });
  if (!fits.empty()) EqualTemperamentFirst(fits);
  return fits;
}

// Every rule fitted, the best first, over the frets that the robust fit of the best by a
// plain fit keeps (the frets set wrong left out of every rule's fit alike); where another
// rule fits those best, over the frets its robust fit keeps.
struct ComparedFits {
  std::vector<RuleFit> fits;
  std::vector<bool> kept;
  FretRule keptBy = FretRule::Equal;  // the rule whose robust fit kept them
};
std::optional<ComparedFits> ComparedFitsOf(const MeasuredBoard& board, const std::vector<FretRule>& rules,
                                           const ScalaTuning* scala, double toleranceCents, double standardErrors) {
  const std::vector<bool> every(board.frets.size(), true);
  std::optional<RuleFit> plainBest;
  for (const FretRule rule : rules) {
    auto fit = FitOf(board, rule, scala, every, toleranceCents, standardErrors);
    if (fit && (!plainBest || fit->squares < plainBest->squares)) plainBest = std::move(fit);
  }
  if (!plainBest) return std::nullopt;
  ComparedFits compared;
  FretRule candidate = plainBest->rule;
  for (int round = 0; round < 3; ++round) {
    compared.kept = KeptFrets(board, candidate, scala, toleranceCents, standardErrors);
    compared.keptBy = candidate;
    compared.fits = FitsOver(board, rules, scala, compared.kept, toleranceCents, standardErrors);
    if (compared.fits.empty()) return std::nullopt;
    if (SameRule(compared.fits.front().rule, candidate)) break;
    candidate = compared.fits.front().rule;
  }
  return compared;
}

// The rules that fit as well as the best over `count` frets, and the rule told where none does.
void TellRule(BoardCheck& check, double count) {
  const RuleFit& best = check.fits.front();
  for (const RuleFit& other : check.fits) {
    if (SameRule(other.rule, best.rule)) continue;
    const double telling = SameRule(other.rule, FretRule::Equal) ? kTellingFromEqual : kTelling;
    const double worse = best.squares > 0 ? count * std::log(other.squares / best.squares) : telling + 1;
    if (!(worse > telling)) check.tiedWith.push_back(other.rule);
  }
  if (check.tiedWith.empty()) check.rule = best.rule == FretRule::Rule17817 ? FretRule::Equal : best.rule;
}

}  // namespace

Checked<BoardCheck> CheckBoard(const MeasuredBoard& board, const ScalaTuning* scala, double toleranceCents,
                               double standardErrors, const PlayingStrings* played) {
  std::vector<FretRule> rules = {FretRule::Equal, FretRule::Eighteen, FretRule::Rule17817, FretRule::Rule17835};
  if (scala != nullptr) rules.push_back(FretRule::Scala);
  auto compared = ComparedFitsOf(board, rules, scala, toleranceCents, standardErrors);
  if (!compared) return Refusal{kMeasuredOption, "the frets' places cannot be fitted"};
  BoardCheck check;
  check.from = board.from;
  check.fits = std::move(compared->fits);
  TellRule(check, static_cast<double>(std::count(compared->kept.begin(), compared->kept.end(), true)));
  // The other rules' fits are only compared, by their scale and scatter.
  for (const RuleFit& fit : check.fits) {
    if (!AllFinite(fit))
      return Refusal{kMeasuredOption,
                     "the frets give no finite fit by " + std::string(NamedOf(kRuleWords, fit.rule)->title)};
  }
  // The reported rule's frets judged by its own robust fit, where the frets compared are another's.
  RuleFit& reported = check.fits[ReportedIndex(check)];
  if (reported.rule != compared->keptBy) {
    auto own =
        FitOf(board, reported.rule, scala, KeptFrets(board, reported.rule, scala, toleranceCents, standardErrors),
              toleranceCents, standardErrors);
    if (own && AllFinite(*own)) reported = *std::move(own);
  }
  if (auto refusal = FitRefusal(ReportedFit(check), board.from)) return *refusal;
  check.plays = PlaysOf(ReportedFit(check), board.from, toleranceCents, played);
  return check;
}

Checked<std::vector<BoardCheck>> CheckBoards(const MeasuredBoard& board, const ScalaTuning* scala,
                                             double toleranceCents, double standardErrors,
                                             const PlayingStrings* played) {
  std::vector<BoardCheck> checks;
  for (const MeasuredBoard& string : StringsOf(board)) {
    const int number = string.frets.front().string;
    // Along each string, the string of its number, as players number them: 1 the highest, the set's last.
    PlayingStrings own;
    if (played && number > 0) {
      if (number > static_cast<int>(played->strings.size())) {
        return Refusal{kStringSetOption, "has " + std::to_string(played->strings.size()) +
                                             " strings; the board is "
                                             "measured along string " +
                                             std::to_string(number)};
      }
      own = {{played->strings[played->strings.size() - static_cast<std::size_t>(number)]}, played->action};
    }
    auto check = CheckBoard(string, scala, toleranceCents, standardErrors, number > 0 && played ? &own : played);
    if (!check) return check.refusal();
    checks.push_back(*std::move(check));
    checks.back().string = number;
  }
  return checks;
}

}  // namespace talvo
