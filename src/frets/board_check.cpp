// A measured board read, and fitted to each rule by ordinary least squares: the measured
// places against the rule's parts of the scale, with the scale and the nut's offset the
// two unknowns of a straight line.
#include "frets/board_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "frets/option_names.h"
#include "measure/length_reader.h"
#include "measure/number_text.h"
#include "measure/outside_text.h"

namespace talvo {
namespace {

// A fret's distance, or a gap, of a real board: the least a caliper reads past its jaws'
// play, the most the command's boards are.
constexpr double kShortestMm = 0.1, kLongestMm = 10000;
constexpr double kCentsPerOctave = 1200;

struct Columns {
  int fret = -1, distance = -1, unit = -1, string = -1;
  MeasuredFrom from = MeasuredFrom::Nut;
};

Checked<Columns> ColumnsOf(std::string_view header) {
  Columns columns;
  const std::vector<std::string_view> names = TrimmedItems(header);
  constexpr std::array<std::pair<std::string_view, MeasuredFrom>, 3> kDistances = {
      {{"from_nut", MeasuredFrom::Nut}, {"from_bridge", MeasuredFrom::Bridge}, {"gap", MeasuredFrom::Gap}}};
  for (std::size_t i = 0; i < names.size(); ++i) {
    const int at = static_cast<int>(i);
    const auto distance =
        std::find_if(kDistances.begin(), kDistances.end(), [&](const auto& d) { return d.first == names[i]; });
    const bool named = names[i] == "fret" || names[i] == "unit" || names[i] == "string";
    int& column = names[i] == "fret"     ? columns.fret
                  : names[i] == "unit"   ? columns.unit
                  : names[i] == "string" ? columns.string
                                         : columns.distance;
    if (!named && distance == kDistances.end()) {
      return Refusal{.why = "the header's '" + PrintableText(names[i]) +
                            "' is no column of a measured board: fret, from_nut, from_bridge, gap, string or unit"};
    }
    if (column != -1)
      return Refusal{
          .why = "the header has two distance columns or one twice: give fret and one of from_nut, from_bridge or gap"};
    column = at;
    if (distance != kDistances.end()) columns.from = distance->second;
  }
  if (columns.fret == -1 || columns.distance == -1)
    return Refusal{.why = "the header names fret and one of from_nut, from_bridge or gap"};
  return columns;
}

Checked<double> DistanceOf(std::string_view text, std::optional<MeasureUnit> unit) {
  const SplitLength split = WithoutUnit(text);
  double mm = 0;
  if (split.unit) {
    const auto length = LengthOption(text);
    if (!length) return length.refusal();
    mm = length->Mm();
  } else {
    const auto number = NumberOf(text);
    if (!number)
      return Refusal{.why = QuotedText(text) +
                            " is not a length: give 36.35mm, 1.431in, or a number with a unit column or " +
                            kUnitsOption};
    if (!unit)
      return Refusal{.why =
                         QuotedText(text) + " has no unit: give 36.35mm or 1.431in, a unit column, or " + kUnitsOption};
    mm = InMillimetres(number->value, *unit);
  }
  if (!(mm >= kShortestMm && mm <= kLongestMm))
    return Refusal{.why = QuotedText(text) + " is not a distance from 0.1 mm to 10 m"};
  return mm;
}

Checked<MeasuredFret> RowOf(std::string_view line, const Columns& columns, std::optional<MeasureUnit> unit) {
  const std::vector<std::string_view> fields = TrimmedItems(line);
  const auto last = static_cast<std::size_t>(std::max({columns.fret, columns.distance, columns.unit, columns.string}));
  if (fields.size() <= last)
    return Refusal{.why = "the row has " + std::to_string(fields.size()) + " fields, fewer than the header's columns"};
  const auto fret = WholeNumberOf(fields[static_cast<std::size_t>(columns.fret)]);
  if (!fret || *fret < 1 || *fret > kMostBoardFrets) {
    return Refusal{.why = QuotedText(fields[static_cast<std::size_t>(columns.fret)]) + " is not a fret: give 1 to 240"};
  }
  int string = 0;
  if (columns.string != -1) {
    const std::string_view text = fields[static_cast<std::size_t>(columns.string)];
    string = WholeNumberOf(text).value_or(0);
    if (string < 1 || string > kMostStrings) return Refusal{.why = QuotedText(text) + " is not a string: give 1 to 18"};
  }
  if (columns.unit != -1) {
    const auto named = WordOption(kUnitWords, fields[static_cast<std::size_t>(columns.unit)]);
    if (!named) return named.refusal();
    unit = *named;
  }
  const auto mm = DistanceOf(fields[static_cast<std::size_t>(columns.distance)], unit);
  if (!mm) return mm.refusal();
  return MeasuredFret{*fret, *mm, 0, string};
}

// "string 3: " before what is wrong with a string's frets; nothing for a board's.
std::string StringPrefix(int string) { return string == 0 ? "" : "string " + std::to_string(string) + ": "; }

// Every fret past the one before it: from the nut each further, from the bridge each nearer.
std::optional<Refusal> OrderRefusal(const MeasuredBoard& board) {
  for (std::size_t i = 1; i < board.frets.size(); ++i) {
    const MeasuredFret& before = board.frets[i - 1];
    const MeasuredFret& fret = board.frets[i];
    const bool inOrder = board.from == MeasuredFrom::Bridge ? fret.mm < before.mm
                                                            : board.from == MeasuredFrom::Gap || fret.mm > before.mm;
    if (!inOrder) {
      return AtLine(fret.line, StringPrefix(fret.string) + "fret " + std::to_string(fret.fret) + " is not past fret " +
                                   std::to_string(before.fret) +
                                   (board.from == MeasuredFrom::Bridge ? ": it is not nearer the bridge"
                                                                       : ": it is not farther from the nut"));
    }
  }
  return std::nullopt;
}

// What is wrong with one string's frets, or the board's: too few, gaps not from fret 1
// on, or out of order.
std::optional<Refusal> StringRefusal(const MeasuredBoard& board) {
  const std::string prefix = StringPrefix(board.frets.front().string);
  if (board.frets.size() < 3) {
    const std::string count = std::to_string(board.frets.size());
    return AtLine(0, prefix.empty() ? "a check needs three frets or more; the file has " + count
                                    : prefix + "a check needs three frets or more; it has " + count);
  }
  if (board.from == MeasuredFrom::Gap) {
    for (std::size_t i = 0; i < board.frets.size(); ++i) {
      if (board.frets[i].fret != static_cast<int>(i) + 1) {
        return AtLine(board.frets[i].line,
                      prefix + "gaps are from fret 1 on, each fret's: fret " + std::to_string(i + 1) + " has none");
      }
    }
  }
  return OrderRefusal(board);
}

}  // namespace

Checked<MeasuredBoard> ReadMeasuredBoard(std::string_view text, std::optional<MeasureUnit> unit) {
  const auto lines = CsvLinesOf(text, kLargestMeasuredFile);
  if (!lines) return lines.refusal();
  MeasuredBoard board;
  if (unit) board.unit = *unit;
  std::optional<Columns> columns;
  std::map<std::pair<int, int>, int> lineOfFret;
  for (const auto& [number, line] : *lines) {
    if (!columns) {
      auto read = ColumnsOf(line);
      if (!read) return AtLine(number, read.refusal().why);
      columns = *read;
      board.from = columns->from;
      board.perString = columns->string != -1;
      continue;
    }
    auto row = RowOf(line, *columns, unit);
    if (!row) return AtLine(number, row.refusal().why);
    MeasuredFret fret = *row;
    fret.line = number;
    if (const auto [first, fresh] = lineOfFret.emplace(std::pair{fret.string, fret.fret}, number); !fresh) {
      return AtLine(number, StringPrefix(fret.string) + "fret " + std::to_string(fret.fret) +
                                " is given twice, first on line " + std::to_string(first->second));
    }
    board.frets.push_back(fret);
  }
  if (!columns) return AtLine(0, "the file has no header: fret and one of from_nut, from_bridge or gap");
  std::sort(board.frets.begin(), board.frets.end(), [](const auto& one, const auto& other) {
    return std::pair{one.string, one.fret} < std::pair{other.string, other.fret};
  });
  if (board.frets.empty()) return AtLine(0, "a check needs three frets or more; the file has 0");
  for (const MeasuredBoard& string : StringsOf(board)) {
    if (auto refusal = StringRefusal(string)) return *refusal;
  }
  return board;
}

std::vector<MeasuredBoard> StringsOf(const MeasuredBoard& board) {
  std::vector<MeasuredBoard> strings;
  for (const MeasuredFret& fret : board.frets) {
    if (strings.empty() || strings.back().frets.front().string != fret.string) {
      strings.push_back({board.from, board.unit, {}, board.perString});
    }
    strings.back().frets.push_back(fret);
  }
  return strings;
}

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
  double sxx = 0, meanX = 0;
  int freedom = 0;
};

std::optional<Line> LeastSquares(const std::vector<double>& x, const std::vector<double>& y) {
  const auto n = static_cast<double>(x.size());
  Line line;
  for (const double each : x) line.meanX += each / n;
  double meanY = 0;
  for (const double each : y) meanY += each / n;
  double sxy = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    line.sxx += (x[i] - line.meanX) * (x[i] - line.meanX);
    sxy += (x[i] - line.meanX) * (y[i] - meanY);
  }
  if (!(line.sxx > 0)) return std::nullopt;
  line.slope = sxy / line.sxx;
  line.intercept = meanY - line.slope * line.meanX;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double residual = y[i] - line.slope * x[i] - line.intercept;
    line.squares += residual * residual;
  }
  line.freedom = static_cast<int>(x.size()) - 2;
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

std::optional<RuleFit> FitOf(const MeasuredBoard& board, FretRule rule, const ScalaTuning* scala,
                             double toleranceCents) {
  const bool fromBridge = board.from == MeasuredFrom::Bridge;
  std::vector<double> x, y = FromNut(board);
  // From the nut: place = L g + c. From the bridge: distance = L (1 - g) + c, c the saddle's offset.
  for (const MeasuredFret& fret : board.frets) {
    const double g = RuleFraction(rule, fret.fret, scala);
    x.push_back(fromBridge ? 1 - g : g);
  }
  const auto line = LeastSquares(x, y);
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
  const auto n = static_cast<double>(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    CheckedFret fret;
    fret.fret = board.frets[i].fret;
    // Each fret against the fit of the others (its residual over 1 less its leverage), so
    // that a fret set wrong does not hide its own error by pulling the line to it.
    const double leverage = 1 / n + (x[i] - line->meanX) * (x[i] - line->meanX) / line->sxx;
    const double deleted = (y[i] - line->slope * x[i] - line->intercept) / (1 - leverage);
    fret.measuredMm = y[i];
    fret.idealMm = y[i] - deleted;
    const double placeError = line->residual * std::sqrt(leverage);
    // The string's length from the fret to the saddle as the rule wants it, and as measured.
    const double ideal = line->slope * (fromBridge ? x[i] : 1 - x[i]);
    fret.errorMm = fromBridge ? -deleted : deleted;  // toward the bridge is positive
    fret.errorCents = kCentsPerOctave * std::log2(ideal / (ideal - fret.errorMm));
    fret.centsUncertainty = kCentsPerOctave / std::log(2.0) * placeError / ideal;
    fret.worthMoving = std::abs(fret.errorCents) > toleranceCents;
    // As it plays: the open string from the nut's face to the saddle the fit puts, the fret's
    // note from the fret as it stands.
    const double open = line->slope + line->intercept;
    const double sounding = fromBridge ? y[i] : open - y[i];
    fret.fromEqualCents = kCentsPerOctave * std::log2(open / sounding) - 100.0 * fret.fret;
    fit.frets.push_back(fret);
  }
  return fit;
}

// How much worse a rule must fit than the best before the measurements tell them apart:
// the likelihood ratio of two fits with as many unknowns, n ln(S2 / S1), past 10.
constexpr double kTelling = 10;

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
  if (!(fit.scaleMm - fit.interval * fit.scaleError <= kLongestMm)) {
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

const RuleFit& ReportedFit(const BoardCheck& check) {
  // Where the measurements cannot tell, equal temperament is presumed if it is among the rules that fit alike.
  const bool equalTied =
      check.fits.front().rule == FretRule::Equal ||
      std::find(check.tiedWith.begin(), check.tiedWith.end(), FretRule::Equal) != check.tiedWith.end();
  const FretRule reported = check.rule ? *check.rule : equalTied ? FretRule::Equal : check.fits.front().rule;
  for (const RuleFit& fit : check.fits) {
    if (fit.rule == reported) return fit;
  }
  return check.fits.front();
}

Checked<BoardCheck> CheckBoard(const MeasuredBoard& board, const ScalaTuning* scala, double toleranceCents) {
  BoardCheck check;
  check.from = board.from;
  std::vector<FretRule> rules = {FretRule::Equal, FretRule::Eighteen, FretRule::Rule17817, FretRule::Rule17835};
  if (scala != nullptr) rules.push_back(FretRule::Scala);
  for (const FretRule rule : rules) {
    if (auto fit = FitOf(board, rule, scala, toleranceCents)) check.fits.push_back(std::move(*fit));
  }
  if (check.fits.empty()) return Refusal{kMeasuredOption, "the frets' places cannot be fitted"};

  std::stable_sort(check.fits.begin(), check.fits.end(),
                   [](const RuleFit& one, const RuleFit& other) { return one.squares < other.squares; });
  const RuleFit& best = check.fits.front();
  const auto n = static_cast<double>(board.frets.size());
  for (const RuleFit& other : check.fits) {
    if (SameRule(other.rule, best.rule)) continue;
    const double worse = best.squares > 0 ? n * std::log(other.squares / best.squares) : kTelling + 1;
    if (!(worse > kTelling)) check.tiedWith.push_back(other.rule);
  }
  if (check.tiedWith.empty()) check.rule = best.rule == FretRule::Rule17817 ? FretRule::Equal : best.rule;
  // The other rules' fits are only compared, by their scale and scatter.
  for (const RuleFit& fit : check.fits) {
    if (!AllFinite(fit))
      return Refusal{kMeasuredOption,
                     "the frets give no finite fit by " + std::string(NamedOf(kRuleWords, fit.rule)->title)};
  }
  if (auto refusal = FitRefusal(ReportedFit(check), board.from)) return *refusal;
  return check;
}

Checked<std::vector<BoardCheck>> CheckBoards(const MeasuredBoard& board, const ScalaTuning* scala,
                                             double toleranceCents) {
  std::vector<BoardCheck> checks;
  for (const MeasuredBoard& string : StringsOf(board)) {
    auto check = CheckBoard(string, scala, toleranceCents);
    if (!check) return check.refusal();
    checks.push_back(*std::move(check));
    checks.back().string = string.frets.front().string;
  }
  return checks;
}

}  // namespace talvo
