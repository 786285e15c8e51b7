// The intonation model, in SI units inside, and the setbacks fitted by Gauss-Newton.
#include "frets/compensation.h"
#include "frets/temperament.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace talvo {
namespace {

constexpr double kMetresPerMm = 1e-3;

// The fundamental of a stiff string with clamped ends (Fletcher): the ideal string's
// frequency sqrt(T / m) / 2l, raised by its bending stiffness.
double Fundamental(double length, double tension, double massPerLength, double modulus, double diameter) {
  const double ideal = std::sqrt(tension / massPerLength) / (2 * length);
  const double pi = std::numbers::pi;
  const double squared = diameter * diameter;
  const double b = pi * pi * pi * modulus * squared * squared / (64 * tension * length * length);
  return ideal * std::sqrt(1 + b) * (1 + 2 * std::sqrt(b) / pi + 4 * b / (pi * pi));
}

double RmsOf(const std::vector<double>& cents, std::size_t count) {
  double sum = 0;
  for (std::size_t i = 0; i < count; ++i) sum += cents[i] * cents[i];
  return std::sqrt(sum / static_cast<double>(count));
}

Setbacks Moved(Setbacks from, double saddle, double nut) { return {from.saddleMm + saddle, from.nutMm + nut}; }

}  // namespace

namespace {

// A string on its instrument with its setbacks: what the open string is, once, for the
// cents of any fret.
class StrungString {
 public:
  explicit StrungString(const SetUpString& set)
      : l0_(set.scaleMm * kMetresPerMm),
        b_(set.action.nutMm * kMetresPerMm),
        c_(set.action.saddleMm * kMetresPerMm),
        ds_(set.setbacks.saddleMm * kMetresPerMm),
        dn_(set.setbacks.nutMm * kMetresPerMm),
        open_(Hypotenuse(l0_ + ds_ - dn_, c_ - b_)),
        t0_(set.string.tensionN),
        d_(set.string.coreMm * kMetresPerMm),
        e_(set.string.modulusGPa * 1e9) {
    const double wave = 2 * l0_ * set.string.frequencyHz;  // the open string's wave speed
    mu_ = t0_ / (wave * wave);
    stiffness_ = e_ * std::numbers::pi * d_ * d_ / 4;
    openPitch_ = Fundamental(open_, t0_, mu_, e_, d_);
  }

  double ErrorCents(double ratio) const { return ErrorCentsAt(l0_ * (1 - 1 / ratio), ratio); }

  // Where the fret must stand for the note to be `target` cents off: Newton's method with
  // the ideal string's slope, 1200 / ln 2 over the sounding length, which the stretch and
  // the stiffness change by well under a hundredth, so each step gains two digits or more.
  double InTunePlace(double ratio, double target) const {
    double fret = l0_ * (1 - 1 / ratio);
    for (int step = 0; step < 20; ++step) {
      const double off = ErrorCentsAt(fret, ratio) - target;
      if (std::abs(off) < 1e-9) break;
      fret -= off * (l0_ + ds_ - fret) * std::numbers::ln2 / 1200;
    }
    return fret;
  }

  // With the fret at `fret` metres from the nominal nut.
  double ErrorCentsAt(double fret, double ratio) const {
    const double behind = Hypotenuse(fret - dn_, b_);
    const double sounding = Hypotenuse(l0_ + ds_ - fret, c_);
    const double pressedTension = t0_ + stiffness_ * (behind + sounding - open_) / open_;
    const double pressedMass = mu_ * open_ / (behind + sounding);
    const double fretPitch = Fundamental(sounding, pressedTension, pressedMass, e_, d_);
    return 1200 * std::log2(fretPitch / (openPitch_ * ratio));
  }

 private:
  // Lengths of a string, well inside a double's range: no need of hypot's care.
  static double Hypotenuse(double x, double y) { return std::sqrt(x * x + y * y); }

  double l0_, b_, c_, ds_, dn_, open_, t0_, d_, e_;
  double mu_ = 0, stiffness_ = 0, openPitch_ = 0;
};

std::vector<double> Errors(const SetUpString& string, const std::vector<double>& ratios) {
  const StrungString strung(string);
  std::vector<double> errors;
  errors.reserve(ratios.size());
  for (const double ratio : ratios) errors.push_back(strung.ErrorCents(ratio));
  return errors;
}

// The same where each fret has an action of its own.
std::vector<double> Errors(SetUpString string, const std::vector<double>& ratios, const std::vector<Action>& actions) {
  std::vector<double> errors;
  for (std::size_t k = 0; k < ratios.size(); ++k) {
    string.action = actions[k];
    errors.push_back(StrungString(string).ErrorCents(ratios[k]));
  }
  return errors;
}

}  // namespace

double FretErrorCents(const SetUpString& string, double ratio) { return StrungString(string).ErrorCents(ratio); }

double CentsAtPlaceMm(const SetUpString& string, double placeMm, double ratio) {
  return StrungString(string).ErrorCentsAt(placeMm * kMetresPerMm, ratio);
}

double InTunePlaceMm(const SetUpString& string, double ratio, double targetCents) {
  return StrungString(string).InTunePlace(ratio, targetCents) / kMetresPerMm;
}

double HarmonicCents(const SetUpString& set) {
  const double open =
      std::hypot(set.scaleMm + set.setbacks.saddleMm - set.setbacks.nutMm, set.action.saddleMm - set.action.nutMm) *
      kMetresPerMm;
  const double d = set.string.coreMm * kMetresPerMm, e = set.string.modulusGPa * 1e9;
  const double b = std::pow(std::numbers::pi, 3) * e * std::pow(d, 4) / (64 * set.string.tensionN * open * open);
  // Fletcher: the nth partial is n f sqrt(1 + B n^2) times the fundamental's own factor.
  return 600 * std::log2((1 + 4 * b) / (1 + b));
}

std::vector<double> TargetedCents(const StringTargets& string, Action action, Setbacks setbacks) {
  const SetUpString set{string.string, string.scaleMm, action, setbacks};
  std::vector<double> cents = Errors(set, string.ratios);
  if (string.againstHarmonic) {
    const double harmonic = HarmonicCents(set);
    for (double& each : cents) each -= harmonic;
  }
  return cents;
}

namespace {

using Matrix = std::vector<std::vector<double>>;

// The solution of a small system by Gaussian elimination with partial pivoting; none when
// it is singular.
std::optional<std::vector<double>> Solved(Matrix a, std::vector<double> b) {
  const std::size_t n = b.size();
  for (std::size_t column = 0; column < n; ++column) {
    std::size_t pivot = column;
    for (std::size_t row = column + 1; row < n; ++row) {
      if (std::abs(a[row][column]) > std::abs(a[pivot][column])) pivot = row;
    }
    if (!(std::abs(a[pivot][column]) > 1e-300)) return std::nullopt;
    std::swap(a[pivot], a[column]);
    std::swap(b[pivot], b[column]);
    for (std::size_t row = column + 1; row < n; ++row) {
      const double factor = a[row][column] / a[column][column];
      for (std::size_t k = column; k < n; ++k) a[row][k] -= factor * a[column][k];
      b[row] -= factor * b[column];
    }
  }
  std::vector<double> x(n);
  for (std::size_t row = n; row-- > 0;) {
    double sum = b[row];
    for (std::size_t k = row + 1; k < n; ++k) sum -= a[row][k] * x[k];
    x[row] = sum / a[row][row];
  }
  return x;
}

// One string's errors from its targets, and their slopes by its saddle and by the nut
// (central differences).
struct Linearised {
  std::vector<double> errors, bySaddle, byNut;
  std::vector<bool> fitted;
};

Linearised LinearisedAt(const StringTargets& string, Action action, Setbacks at, bool fitNut) {
  constexpr double kStepMm = 1e-4;
  Linearised line;
  line.errors = TargetedCents(string, action, at);
  for (std::size_t i = 0; i < line.errors.size(); ++i) line.errors[i] -= string.targets[i];
  line.fitted.assign(line.errors.size(), true);
  for (std::size_t i = 0; i < string.leftOut.size(); ++i) line.fitted[i] = !string.leftOut[i];
  // Forward differences: the slopes only steer the steps (and weigh the spread); the sum
  // the fit makes least is the model's own.
  const auto slope = [&](Setbacks by) {
    const auto up = TargetedCents(string, action, Moved(at, by.saddleMm, by.nutMm));
    std::vector<double> slopes;
    for (std::size_t i = 0; i < up.size(); ++i)
      slopes.push_back((up[i] - string.targets[i] - line.errors[i]) / kStepMm);
    return slopes;
  };
  line.bySaddle = slope({kStepMm, 0});
  line.byNut = fitNut ? slope({0, kStepMm}) : std::vector<double>(line.errors.size(), 0);
  return line;
}

struct NormalEquations {
  Matrix a;
  std::vector<double> b;
};

// The normal equations of the strings' errors, saddles first and the nut last.
NormalEquations NormalEquationsOf(const std::vector<Linearised>& strings, bool fitNut) {
  const std::size_t count = strings.size() + (fitNut ? 1 : 0);
  NormalEquations normal{Matrix(count, std::vector<double>(count, 0)), std::vector<double>(count, 0)};
  const std::size_t nut = strings.size();
  for (std::size_t s = 0; s < strings.size(); ++s) {
    const Linearised& line = strings[s];
    for (std::size_t i = 0; i < line.errors.size(); ++i) {
      if (!line.fitted[i]) continue;
      normal.a[s][s] += line.bySaddle[i] * line.bySaddle[i];
      normal.b[s] -= line.bySaddle[i] * line.errors[i];
      if (!fitNut) continue;
      normal.a[s][nut] += line.bySaddle[i] * line.byNut[i];
      normal.a[nut][s] += line.bySaddle[i] * line.byNut[i];
      normal.a[nut][nut] += line.byNut[i] * line.byNut[i];
      normal.b[nut] -= line.byNut[i] * line.errors[i];
    }
  }
  return normal;
}

std::vector<Linearised> LinearisedStrings(const std::vector<StringTargets>& strings, Action action,
                                          const SharedSetbacks& at, bool fitNut) {
  std::vector<Linearised> lines;
  for (std::size_t s = 0; s < strings.size(); ++s)
    lines.push_back(LinearisedAt(strings[s], action, {at.saddlesMm[s], at.nutMm}, fitNut));
  return lines;
}

double SquaresAt(const std::vector<StringTargets>& strings, Action action, const SharedSetbacks& at) {
  double sum = 0;
  for (std::size_t s = 0; s < strings.size(); ++s) {
    const auto cents = TargetedCents(strings[s], action, {at.saddlesMm[s], at.nutMm});
    for (std::size_t i = 0; i < cents.size(); ++i) {
      if (i >= strings[s].leftOut.size() || !strings[s].leftOut[i])
        sum += std::pow(cents[i] - strings[s].targets[i], 2);
    }
  }
  return sum;
}

SharedSetbacks Stepped(SharedSetbacks at, const std::vector<double>& step, double share) {
  for (std::size_t s = 0; s < at.saddlesMm.size(); ++s) at.saddlesMm[s] += step[s] * share;
  if (step.size() > at.saddlesMm.size()) at.nutMm += step.back() * share;
  return at;
}

// The fit's inverse normal matrix and each target's leverage, at the setbacks found.
void AddSpread(SharedSetbacks& fit, const std::vector<Linearised>& lines, const NormalEquations& normal, bool fitNut) {
  const std::size_t count = normal.b.size();
  fit.inverse.assign(count, std::vector<double>(count, 0));
  for (std::size_t k = 0; k < count; ++k) {
    std::vector<double> unit(count, 0);
    unit[k] = 1;
    const auto column = Solved(normal.a, unit);
    if (!column) return fit.inverse.clear();
    for (std::size_t row = 0; row < count; ++row) fit.inverse[row][k] = (*column)[row];
  }
  const std::size_t nut = lines.size();
  for (std::size_t s = 0; s < lines.size(); ++s) {
    std::vector<double> leverage;
    for (std::size_t i = 0; i < lines[s].errors.size(); ++i) {
      const double js = lines[s].bySaddle[i], jn = fitNut ? lines[s].byNut[i] : 0;
      double h = js * js * fit.inverse[s][s];
      if (fitNut) h += 2 * js * jn * fit.inverse[s][nut] + jn * jn * fit.inverse[nut][nut];
      leverage.push_back(h);
    }
    fit.leverage.push_back(std::move(leverage));
  }
}

}  // namespace

// Gauss-Newton from zero, each step halved until it lowers the sum. Each string's errors
// move with its own saddle and the shared nut only, so the normal equations are built a
// string at a time.
SharedSetbacks FitSharedSetbacks(const std::vector<StringTargets>& strings, Action action, bool fitNut) {
  SharedSetbacks at;
  at.saddlesMm.assign(strings.size(), 0);
  double sum = SquaresAt(strings, action, at);
  for (int iteration = 0; iteration < 100; ++iteration) {
    const NormalEquations normal = NormalEquationsOf(LinearisedStrings(strings, action, at, fitNut), fitNut);
    const auto step = Solved(normal.a, normal.b);
    if (!step) break;
    double share = 1, next = SquaresAt(strings, action, Stepped(at, *step, share));
    for (int halving = 0; next > sum && halving < 30; ++halving)
      next = SquaresAt(strings, action, Stepped(at, *step, share /= 2));
    if (next > sum) break;
    at = Stepped(at, *step, share);
    sum = next;
    double length = 0;
    for (const double each : *step) length += each * each * share * share;
    if (std::sqrt(length) < 1e-7) break;  // a ten-thousandth of a micron
  }
  const auto lines = LinearisedStrings(strings, action, at, fitNut);
  AddSpread(at, lines, NormalEquationsOf(lines, fitNut), fitNut);
  return at;
}

Setbacks FittedSetbacks(const StringSpec& string, double scaleMm, Action action, const std::vector<double>& ratios,
                        bool compensateNut) {
  const SharedSetbacks fit =
      FitSharedSetbacks({StringTargets{string, scaleMm, ratios, std::vector<double>(ratios.size(), 0), false, {}}},
                        action, compensateNut);
  return {fit.saddlesMm.front(), fit.nutMm};
}

double SaddleMoveMm(double lengthMm, double cents) { return lengthMm * (std::exp2(cents / 1200) - 1); }

CentsSummary SummaryOf(const std::vector<double>& cents) {
  CentsSummary summary{RmsOf(cents, cents.size()), 0};
  for (const double each : cents) summary.worst = std::max(summary.worst, std::abs(each));
  return summary;
}

namespace {

// The given setbacks, treble and bass, on a straight line across the strings' bridge points.
double GivenSetback(const std::pair<Length, Length>& given, const StringGeometry& strings, std::size_t i) {
  const double bass = strings.bridge.front().y, treble = strings.bridge.back().y;
  const double share = treble == bass ? 0.5 : (strings.bridge[i].y - bass) / (treble - bass);
  return given.second.Mm() + (given.first.Mm() - given.second.Mm()) * share;
}

BoardPoint AlongString(const StringGeometry& strings, std::size_t i, BoardPoint from, double by) {
  const double dx = strings.bridge[i].x - strings.nut[i].x, dy = strings.bridge[i].y - strings.nut[i].y;
  const double length = std::hypot(dx, dy);
  return {from.x + dx / length * by, from.y + dy / length * by};
}

// Where the line x = a + k y meets string i, and how far that is behind its bridge point.
double BehindBridge(const StringGeometry& strings, std::size_t i, double a, double k, BoardPoint& meeting) {
  const BoardPoint nut = strings.nut[i], bridge = strings.bridge[i];
  const double dx = bridge.x - nut.x, dy = bridge.y - nut.y;
  const double t = (a + k * nut.y - nut.x) / (dx - k * dy);
  meeting = {nut.x + dx * t, nut.y + dy * t};
  return (t - 1) * std::hypot(dx, dy);
}

// The least-squares line x = a + k y through the saddle points.
SaddleLine SaddleLineOf(const StringGeometry& strings, const std::vector<StringIntonation>& intonation) {
  double meanX = 0, meanY = 0;
  for (const StringIntonation& string : intonation) {
    meanX += string.saddle.x;
    meanY += string.saddle.y;
  }
  meanX /= static_cast<double>(intonation.size());
  meanY /= static_cast<double>(intonation.size());
  double xy = 0, yy = 0;
  for (const StringIntonation& string : intonation) {
    xy += (string.saddle.x - meanX) * (string.saddle.y - meanY);
    yy += (string.saddle.y - meanY) * (string.saddle.y - meanY);
  }
  const double k = yy > 0 ? xy / yy : 0, a = meanX - k * meanY;
  SaddleLine line;
  line.angleDegrees = -std::atan(k) * 180 / std::numbers::pi;  // positive: the bass end further from the nut
  line.bassBehind = BehindBridge(strings, 0, a, k, line.bassEnd);
  line.trebleBehind = BehindBridge(strings, intonation.size() - 1, a, k, line.trebleEnd);
  return line;
}

// Each fret's action: the one given, or over a gut fret its gauge in place of the action at
// the nut, the height the string is pressed onto there.
std::vector<Action> FretActions(Action action, const std::vector<Length>& gauges, std::size_t frets) {
  std::vector<Action> actions(frets, action);
  for (std::size_t k = 0; k < frets && k < gauges.size(); ++k) actions[k].nutMm = gauges[k].Mm();
  return actions;
}

// What each fret of string i is to play against equal temperament: its note's offset in
// the temperament, the open string tuned to its own; none without one.
std::vector<double> TargetsOf(const Intonation& asked, std::size_t i, const std::vector<FretPosition>& positions) {
  std::vector<double> targets;
  for (std::size_t k = 1; k < positions.size(); ++k) {
    targets.push_back(
        asked.temperament ? TemperedCents(*asked.temperament, asked.openPitchClasses[i], positions[k].semitones) : 0);
  }
  return targets;
}

// How far each of a string's notes is from its target.
std::vector<double> OffTargets(const std::vector<double>& cents, const std::vector<double>& targets) {
  std::vector<double> off;
  for (std::size_t k = 0; k < cents.size(); ++k) off.push_back(cents[k] - targets[k]);
  return off;
}

// Each fret moved on the string to where it plays its target with the string's setbacks,
// over the fret's own action.
void AddCompensatedFrets(StringIntonation& string, const StringSpec& spec, double scaleMm,
                         const std::vector<Action>& actions, const std::vector<double>& ratios,
                         const std::vector<double>& targets, MeasureUnit unit) {
  string.targets = targets;
  for (std::size_t k = 0; k < ratios.size(); ++k) {
    const StrungString strung({spec, scaleMm, actions[k], string.setbacks});
    const double place = strung.InTunePlace(ratios[k], targets[k]);
    string.fretPlaces.push_back(FromMillimetres(place / kMetresPerMm, unit));
    string.fretOffsets.push_back(FromMillimetres(place / kMetresPerMm - scaleMm * (1 - 1 / ratios[k]), unit));
    string.compensated.push_back(strung.ErrorCentsAt(place, ratios[k]));
  }
  string.straightFrets = SummaryOf(OffTargets(string.after, targets));
  string.compensatedFrets = SummaryOf(OffTargets(string.compensated, targets));
}

// The strings as a chord sounds them: each open string tuned to its note (in the
// temperament, where there is one), its frets as they play.
std::vector<PlayedString> PlayedStrings(const Intonation& asked, const std::vector<StringIntonation>& strings) {
  std::vector<PlayedString> played;
  for (std::size_t i = 0; i < strings.size(); ++i) {
    const double tempered =
        asked.temperament ? (*asked.temperament)[static_cast<std::size_t>(asked.openPitchClasses[i])] : 0;
    played.push_back(
        {asked.strings[i].frequencyHz * std::exp2(tempered / 1200), strings[i].after, strings[i].compensated});
  }
  return played;
}

std::vector<std::string> NotesOf(const Intonation& intonation) {
  std::vector<std::string> notes;
  bool nylon = false, wound = false;
  for (const StringSpec& string : intonation.strings) {
    nylon = nylon || string.modulusApproximate;
    wound = wound || string.wound;
  }
  if (nylon)
    notes.push_back("nylon's modulus, 2.2 GPa, is approximate: it varies with the maker and the string (2 to 5 GPa)");
  if (wound) notes.push_back("a wound string's stiffness is taken as its core's, as a solid wire: approximate");
  if (!intonation.strings.empty()) {
    notes.push_back(
        "the model leaves out finger pressure, the strings' angles over the nut and the saddle, and friction");
  }
  if (intonation.compensateNut)
    notes.push_back("the nut compensation leaves out the pull of the fretting finger, which makes a maker's larger");
  return notes;
}

}  // namespace

IntonationResult IntonationOf(const WorkshopRequest& request, const std::vector<FretPosition>& positions) {
  IntonationResult result;
  if (!request.intonation || !request.strings) return result;
  const Intonation& asked = *request.intonation;
  const StringGeometry strings = StringGeometryOf(request, positions);
  const MeasureUnit unit = request.outputUnit;
  const Action action{asked.actionNut.Mm(), asked.saddleHeight.Mm()};
  result.physics = !asked.strings.empty();
  const std::vector<Length>& gauges = request.board.fretGauges;
  result.compensatedFrets = result.physics && (asked.compensateFrets || !gauges.empty());
  const bool saddles = result.physics || asked.givenSetback;
  for (std::size_t i = 0; saddles && i < strings.scales.size(); ++i) {
    // The string's own frets: a tuning per string gives each its own ratios.
    const std::vector<double>& ratios = strings.fretRatios[i];
    const std::vector<double> every(ratios.begin() + 1, ratios.end());
    const std::vector<double> fitted(every.begin(),
                                     every.begin() + std::min<std::ptrdiff_t>(asked.fitFrets, std::ssize(every)));
    StringIntonation string;
    string.string = PlayersNumber(i, strings.scales.size());
    const double scaleMm = InMillimetres(strings.scales[i], unit);
    const std::vector<Action> actions = FretActions(action, gauges, every.size());
    if (asked.givenSetback) string.setbacks.saddleMm = GivenSetback(*asked.givenSetback, strings, i);
    if (result.physics) {
      const StringSpec& spec = asked.strings[i];
      string.pitch = spec.pitch;
      if (!asked.givenSetback) string.setbacks = FittedSetbacks(spec, scaleMm, action, fitted, asked.compensateNut);
      string.before = Errors({spec, scaleMm, action, {}}, every, actions);
      string.after = Errors({spec, scaleMm, action, string.setbacks}, every, actions);
      string.rmsBefore = RmsOf(string.before, fitted.size());
      string.rmsAfter = RmsOf(string.after, fitted.size());
      if (result.compensatedFrets) {
        AddCompensatedFrets(string, spec, scaleMm, actions, every, TargetsOf(asked, i, positions), unit);
      }
    }
    string.saddle = AlongString(strings, i, strings.bridge[i], FromMillimetres(string.setbacks.saddleMm, unit));
    string.nut = AlongString(strings, i, strings.nut[i], FromMillimetres(string.setbacks.nutMm, unit));
    result.strings.push_back(string);
  }
  if (saddles) result.saddleLine = SaddleLineOf(strings, result.strings);
  if (result.compensatedFrets) result.chordBeats = ChordBeatsOf(PlayedStrings(asked, result.strings));
  for (std::size_t i = 0; i < asked.measured12Cents.size() && i < strings.scales.size(); ++i) {
    const double lengthMm =
        InMillimetres(strings.scales[i], unit) + (result.strings.empty() ? 0 : result.strings[i].setbacks.saddleMm);
    result.measuredMovesMm.push_back(SaddleMoveMm(lengthMm, asked.measured12Cents[i]));
  }
  result.notes = NotesOf(asked);
  return result;
}

StringSpec TypicalNylonString(double scaleMm) {
  constexpr double kGaugeMm = 0.71, kDensityKgPerM3 = 1140, kE4 = 329.6275569128699;
  const double kgPerMetre = kDensityKgPerM3 * std::numbers::pi * std::pow(kGaugeMm * kMetresPerMm, 2) / 4;
  StringSpec string{"E4", kE4, kGaugeMm, kGaugeMm, false, 0, std::nullopt, 2.2, true};
  string.tensionN = kgPerMetre * std::pow(2 * scaleMm * kMetresPerMm * kE4, 2);
  return string;
}

double HeightCents(double gaugeMm, double scaleMm, double ratio, double saddleMm) {
  const StringSpec string = TypicalNylonString(scaleMm);
  return FretErrorCents({string, scaleMm, {gaugeMm, saddleMm}, {}}, ratio) -
         FretErrorCents({string, scaleMm, {0, saddleMm}, {}}, ratio);
}

std::vector<std::vector<double>> CompensatedFretRatios(const StringGeometry& strings,
                                                       const IntonationResult& intonation) {
  std::vector<std::vector<double>> ratios = strings.fretRatios;
  if (!intonation.compensatedFrets) return ratios;
  for (std::size_t i = 0; i < ratios.size(); ++i) {
    const std::vector<double>& places = intonation.strings[i].fretPlaces;
    for (std::size_t k = 0; k < places.size(); ++k)
      ratios[i][k + 1] = strings.scales[i] / (strings.scales[i] - places[k]);
  }
  return ratios;
}

}  // namespace talvo
