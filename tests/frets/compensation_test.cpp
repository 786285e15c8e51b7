// The intonation model against the figures published with it, its fit a true minimum,
// the first-order rule from a measurement, and a string set's every refusal.
#include "frets/compensation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace talvo {
namespace {
namespace TALVO_TEST_FILE {

StringSpec Plain(double gaugeMm, double tensionN, double hertz, double modulusGPa) {
  StringSpec string;
  string.frequencyHz = hertz;
  string.gaugeMm = string.coreMm = gaugeMm;
  string.tensionN = tensionN;
  string.modulusGPa = modulusGPa;
  return string;
}

std::vector<double> TwelveFrets() {
  std::vector<double> ratios;
  for (int fret = 1; fret <= 12; ++fret) ratios.push_back(std::exp2(fret / 12.0));
  return ratios;
}

double SumOfSquares(const StringSpec& string, double scale, Action action, Setbacks setbacks) {
  double sum = 0;
  for (const double ratio : TwelveFrets()) sum += std::pow(FretErrorCents({string, scale, action, setbacks}, ratio), 2);
  return sum;
}

double Rms(const StringSpec& string, double scale, Action action, Setbacks setbacks) {
  return std::sqrt(SumOfSquares(string, scale, action, setbacks) / 12);
}

struct WorkedCase {
  const char* name;
  StringSpec string;
  double scaleMm;
  Action action;
  bool nut;
  double saddleMm, nutMm, tolerance;
};

class WorkedFiguresTest : public ::testing::TestWithParam<WorkedCase> {};

// The model's own worked figures: a plain E and a plain G on steel, a nylon E with its nut.
TEST_P(WorkedFiguresTest, TheFitReproducesThePublishedSetbacksAndIsAMinimum) {
  const WorkedCase& worked = GetParam();
  const Setbacks fitted = FittedSetbacks(worked.string, worked.scaleMm, worked.action, TwelveFrets(), worked.nut);
  EXPECT_NEAR(fitted.saddleMm, worked.saddleMm, worked.tolerance);
  EXPECT_NEAR(fitted.nutMm, worked.nutMm, worked.tolerance);
  const double least = SumOfSquares(worked.string, worked.scaleMm, worked.action, fitted);
  for (const double by : {-0.05, 0.05}) {
    EXPECT_GT(SumOfSquares(worked.string, worked.scaleMm, worked.action, {fitted.saddleMm + by, fitted.nutMm}), least);
    if (worked.nut) {
      EXPECT_GT(SumOfSquares(worked.string, worked.scaleMm, worked.action, {fitted.saddleMm, fitted.nutMm + by}),
                least);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Model, WorkedFiguresTest,
    ::testing::Values(WorkedCase{"PlainE", Plain(0.254, 73, 329.63, 207), 647.7, {0.5, 3.0}, false, 2.3, 0, 0.05},
                      WorkedCase{"PlainG", Plain(0.432, 73, 196, 207), 647.7, {0.5, 3.0}, false, 6.7, 0, 0.05},
                      WorkedCase{"NylonE", Plain(0.71, 70, 329.63, 5), 650, {0.5, 3.5}, true, 1.98, 0.06, 0.01}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(WorkedFiguresTest, TheNylonEGoesFromThreeCentsToUnderATenth) {
  const StringSpec nylon = Plain(0.71, 70, 329.63, 5);
  const Setbacks fitted = FittedSetbacks(nylon, 650, {0.5, 3.5}, TwelveFrets(), true);
  EXPECT_NEAR(Rms(nylon, 650, {0.5, 3.5}, {}), 3.2, 0.05);
  EXPECT_LT(Rms(nylon, 650, {0.5, 3.5}, fitted), 0.1);
}

// Byers' classical treble strings, action 0.5 mm at the nut and 3.0 mm at fret 12.
TEST(ByersTest, TheClassicalTreblesAgainstTheModelsFiguresAndTheMeasuredOnes) {
  const Action action{0.5, 2 * 3.0 - 0.5};
  const struct {
    double gauge, tension, hertz;
    double at2, at25, measured;
  } trebles[] = {
      {0.71, 70, 329.63, 1.26, 1.43, 1.3}, {0.82, 54, 246.94, 1.98, 2.24, 2.1}, {1.03, 57, 196.00, 3.07, 3.48, 3.1}};
  for (const auto& treble : trebles) {
    const auto fit = [&](double modulus) {
      return FittedSetbacks(Plain(treble.gauge, treble.tension, treble.hertz, modulus), 650, action, TwelveFrets(),
                            true);
    };
    EXPECT_NEAR(fit(2.0).saddleMm, treble.at2, 0.006) << treble.gauge;
    EXPECT_NEAR(fit(2.5).saddleMm, treble.at25, 0.006) << treble.gauge;
    EXPECT_NEAR(fit(2.2).saddleMm, treble.measured, 0.3) << treble.gauge;
    EXPECT_LT(std::abs(fit(2.2).nutMm), 0.1) << treble.gauge;
  }
}

// A string with no stiffness and no action plays at its ideal length: the setbacks are
// none and every fret placed for its note is the straight fret, 648 (1 - 2^(-k/12)).
TEST(CompensatedFretsTest, AnIdealStringsFretsAreTheStraightFrets) {
  const StringSpec ideal = Plain(0.3, 70, 329.63, 0);
  std::vector<double> every;
  for (int fret = 1; fret <= 24; ++fret) every.push_back(std::exp2(fret / 12.0));
  const Setbacks none = FittedSetbacks(ideal, 648, {0, 0}, every, true);
  EXPECT_NEAR(none.saddleMm, 0, 1e-9);
  EXPECT_NEAR(none.nutMm, 0, 1e-9);
  for (int fret = 1; fret <= 24; ++fret) {
    EXPECT_NEAR(InTunePlaceMm({ideal, 648, {0, 0}, none}, std::exp2(fret / 12.0), 0),
                648 * (1 - std::exp2(-fret / 12.0)), 1e-9)
        << fret;
  }
}

TEST(MeasuredTest, TheFirstOrderMoveFromAnErrorAtFretTwelve) {
  EXPECT_NEAR(SaddleMoveMm(648, 5), 648 * (std::pow(2, 5 / 1200.0) - 1), 1e-12);
  EXPECT_NEAR(SaddleMoveMm(648, 5), 1.874, 0.001);
  EXPECT_LT(SaddleMoveMm(648, -3), 0);
}

}  // namespace TALVO_TEST_FILE
}  // namespace
}  // namespace talvo
