// The intonation model, in SI units inside, and the setbacks fitted by Gauss-Newton.
#include "frets/compensation.h"

#include <cmath>
#include <numbers>


namespace talvo {
namespace {

constexpr double kMetresPerMm = 1e-3;

// The fundamental of a stiff string with clamped ends (Fletcher): the ideal string's
// frequency sqrt(T / m) / 2l, raised by its bending stiffness.
double Fundamental(double length, double tension, double massPerLength, double modulus, double diameter) {
  const double ideal = std::sqrt(tension / massPerLength) / (2 * length);
  const double pi = std::numbers::pi;
  const double b = pi * pi * pi * modulus * std::pow(diameter, 4) / (64 * tension * length * length);
  return ideal * std::sqrt(1 + b) * (1 + 2 * std::sqrt(b) / pi + 4 * b / (pi * pi));
}

double RmsOf(const std::vector<double>& cents, std::size_t count) {
  double sum = 0;
  for (std::size_t i = 0; i < count; ++i) sum += cents[i] * cents[i];
  return std::sqrt(sum / static_cast<double>(count));
}

std::vector<double> Errors(const StringSpec& string, double scaleMm, Action action, Setbacks setbacks, const std::vector<double>& ratios) {
  std::vector<double> errors;
  for (const double ratio : ratios) errors.push_back(FretErrorCents(string, scaleMm, action, setbacks, ratio));
  return errors;
}

double SumOfSquares(const std::vector<double>& errors) {
  double sum = 0;
  for (const double error : errors) sum += error * error;
  return sum;
}

Setbacks Moved(Setbacks from, double saddle, double nut) { return {from.saddleMm + saddle, from.nutMm + nut}; }

}  // namespace

double FretErrorCents(const StringSpec& string, double scaleMm, Action action, Setbacks setbacks, double ratio) {
  const double l0 = scaleMm * kMetresPerMm, b = action.nutMm * kMetresPerMm, c = action.saddleMm * kMetresPerMm;
  const double ds = setbacks.saddleMm * kMetresPerMm, dn = setbacks.nutMm * kMetresPerMm;
  const double fret = l0 * (1 - 1 / ratio);
  const double open = std::hypot(l0 + ds - dn, c - b);
  const double behind = std::hypot(fret - dn, b);
  const double sounding = std::hypot(l0 + ds - fret, c);
  const double stretch = behind + sounding - open;
  const double t0 = string.tensionN, d = string.coreMm * kMetresPerMm, e = string.modulusGPa * 1e9;
  const double mu = t0 / std::pow(2 * l0 * string.frequencyHz, 2);
  const double area = std::numbers::pi * d * d / 4;
  const double pressedTension = t0 + e * area * stretch / open;
  const double pressedMass = mu * open / (behind + sounding);
  const double openPitch = Fundamental(open, t0, mu, e, d);
  const double fretPitch = Fundamental(sounding, pressedTension, pressedMass, e, d);
  return 1200 * std::log2(fretPitch / (openPitch * ratio));
}

// Gauss-Newton from zero, the Jacobian by central differences, each step halved until it
// lowers the sum; two unknowns at most, so the normal equations are solved as they stand.
Setbacks FittedSetbacks(const StringSpec& string, double scaleMm, Action action, const std::vector<double>& ratios,
                        bool compensateNut) {
  constexpr double kStepMm = 1e-4;
  Setbacks at;
  double sum = SumOfSquares(Errors(string, scaleMm, action, at, ratios));
  for (int iteration = 0; iteration < 100; ++iteration) {
    const std::vector<double> errors = Errors(string, scaleMm, action, at, ratios);
    std::vector<double> bySaddle, byNut(errors.size(), 0);
    const auto up = Errors(string, scaleMm, action, Moved(at, kStepMm, 0), ratios);
    const auto down = Errors(string, scaleMm, action, Moved(at, -kStepMm, 0), ratios);
    for (std::size_t i = 0; i < errors.size(); ++i) bySaddle.push_back((up[i] - down[i]) / (2 * kStepMm));
    if (compensateNut) {
      const auto nutUp = Errors(string, scaleMm, action, Moved(at, 0, kStepMm), ratios);
      const auto nutDown = Errors(string, scaleMm, action, Moved(at, 0, -kStepMm), ratios);
      for (std::size_t i = 0; i < errors.size(); ++i) byNut[i] = (nutUp[i] - nutDown[i]) / (2 * kStepMm);
    }
    double ss = 0, sn = 0, nn = 0, sr = 0, nr = 0;
    for (std::size_t i = 0; i < errors.size(); ++i) {
      ss += bySaddle[i] * bySaddle[i];
      sn += bySaddle[i] * byNut[i];
      nn += byNut[i] * byNut[i];
      sr += bySaddle[i] * errors[i];
      nr += byNut[i] * errors[i];
    }
    const double determinant = compensateNut ? ss * nn - sn * sn : ss;
    if (!(std::abs(determinant) > 0)) break;
    double saddle = compensateNut ? -(nn * sr - sn * nr) / determinant : -sr / ss;
    double nut = compensateNut ? -(ss * nr - sn * sr) / determinant : 0;
    double next = SumOfSquares(Errors(string, scaleMm, action, Moved(at, saddle, nut), ratios));
    for (int halving = 0; next > sum && halving < 30; ++halving) {
      saddle /= 2;
      nut /= 2;
      next = SumOfSquares(Errors(string, scaleMm, action, Moved(at, saddle, nut), ratios));
    }
    if (next > sum) break;
    at = Moved(at, saddle, nut);
    sum = next;
    if (std::hypot(saddle, nut) < 1e-7) break;  // a ten-thousandth of a micron
  }
  return at;
}

double SaddleMoveMm(double lengthMm, double cents) { return lengthMm * (std::exp2(cents / 1200) - 1); }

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

std::vector<std::string> NotesOf(const Intonation& intonation) {
  std::vector<std::string> notes;
  bool nylon = false, wound = false;
  for (const StringSpec& string : intonation.strings) {
    nylon = nylon || string.modulusApproximate;
    wound = wound || string.wound;
  }
  if (nylon) notes.push_back("nylon's modulus, 2.2 GPa, is approximate: it varies with the maker and the string (2 to 5 GPa)");
  if (wound) notes.push_back("a wound string's stiffness is taken as its core's, as a solid wire: approximate");
  if (!intonation.strings.empty()) {
    notes.push_back("the model leaves out finger pressure, the strings' angles over the nut and the saddle, and friction");
  }
  if (intonation.compensateNut) notes.push_back("the nut compensation leaves out the pull of the fretting finger, which makes a maker's larger");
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
  const bool saddles = result.physics || asked.givenSetback;
  for (std::size_t i = 0; saddles && i < strings.scales.size(); ++i) {
    // The string's own frets: a tuning per string gives each its own ratios.
    const std::vector<double>& ratios = strings.fretRatios[i];
    const std::vector<double> every(ratios.begin() + 1, ratios.end());
    const std::vector<double> fitted(every.begin(), every.begin() + std::min<std::ptrdiff_t>(asked.fitFrets, std::ssize(every)));
    StringIntonation string;
    string.string = static_cast<int>(i + 1);
    const double scaleMm = InMillimetres(strings.scales[i], unit);
    if (asked.givenSetback) string.setbacks.saddleMm = GivenSetback(*asked.givenSetback, strings, i);
    if (result.physics) {
      const StringSpec& spec = asked.strings[i];
      string.pitch = spec.pitch;
      if (!asked.givenSetback) string.setbacks = FittedSetbacks(spec, scaleMm, action, fitted, asked.compensateNut);
      string.before = Errors(spec, scaleMm, action, {}, every);
      string.after = Errors(spec, scaleMm, action, string.setbacks, every);
      string.rmsBefore = RmsOf(string.before, fitted.size());
      string.rmsAfter = RmsOf(string.after, fitted.size());
    }
    string.saddle = AlongString(strings, i, strings.bridge[i], FromMillimetres(string.setbacks.saddleMm, unit));
    string.nut = AlongString(strings, i, strings.nut[i], FromMillimetres(string.setbacks.nutMm, unit));
    result.strings.push_back(string);
  }
  if (saddles) result.saddleLine = SaddleLineOf(strings, result.strings);
  for (std::size_t i = 0; i < asked.measured12Cents.size() && i < strings.scales.size(); ++i) {
    const double lengthMm =
        InMillimetres(strings.scales[i], unit) + (result.strings.empty() ? 0 : result.strings[i].setbacks.saddleMm);
    result.measuredMovesMm.push_back(SaddleMoveMm(lengthMm, asked.measured12Cents[i]));
  }
  result.notes = NotesOf(asked);
  return result;
}

}  // namespace talvo
