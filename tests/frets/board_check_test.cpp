// A board that exists, checked: boards laid out by each rule at random scales, with the
// construction and measuring errors a workshop has, recovered within the fit's stated
// interval; the rule told where the rules differ and not where they do not; a fret moved
// and a nut cut short found.
#include "frets/board_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>

namespace talvo {
namespace {
namespace TALVO_TEST_FILE {

constexpr double kConstructionMm = 0.05, kMeasuringMm = 0.005;

// The places of frets 1 to n from the nut's face as a rule lays them out from a nut `offset`
// behind the rule's, each off by the two errors.
MeasuredBoard LaidOut(FretRule rule, double scaleMm, double offsetMm, int frets, std::mt19937& random,
                      double constructionMm = kConstructionMm) {
  std::normal_distribution<double> construction(0, constructionMm), measuring(0, kMeasuringMm);
  MeasuredBoard board;
  for (int k = 1; k <= frets; ++k) {
    const double place = scaleMm * RuleFraction(rule, k, nullptr) + offsetMm;
    board.frets.push_back({k, place + construction(random) + measuring(random), k + 1});
  }
  return board;
}

const RuleFit& FitFor(const BoardCheck& check, FretRule rule) {
  for (const RuleFit& fit : check.fits) {
    if (fit.rule == rule) return fit;
  }
  throw std::logic_error("no fit");
}

TEST(BoardCheckTest, TheScaleAndTheNutAreWithinTheStatedIntervalInNinetyFivePercentOfBoards) {
  std::mt19937 random(20261225);
  std::uniform_real_distribution<double> scale(300, 900), offset(-1, 1);
  std::uniform_int_distribution<int> frets(12, 24);
  const std::array<FretRule, 3> rules = {FretRule::Equal, FretRule::Eighteen, FretRule::Rule17835};
  int scaleWithin = 0, offsetWithin = 0;
  constexpr int kTrials = 1000;
  for (int trial = 0; trial < kTrials; ++trial) {
    const FretRule rule = rules[static_cast<std::size_t>(trial) % rules.size()];
    const double scaleMm = scale(random), offsetMm = offset(random);
    const auto check = CheckBoard(LaidOut(rule, scaleMm, offsetMm, frets(random), random), nullptr, 3);
    const RuleFit& fit = FitFor(*check, rule);
    scaleWithin += std::abs(fit.scaleMm - scaleMm) <= fit.interval * fit.scaleError;
    offsetWithin += std::abs(fit.offsetMm - offsetMm) <= fit.interval * fit.offsetError;
  }
  EXPECT_GE(scaleWithin, kTrials * 95 / 100);
  EXPECT_GE(offsetWithin, kTrials * 95 / 100);
}

TEST(BoardCheckTest, TheRuleIsToldWhereTheRulesDifferAndNotWhereTheyDoNot) {
  std::mt19937 random(7);
  int eighteenTold = 0, equalTold = 0, equalUntold = 0;
  constexpr int kTrials = 200;
  for (int trial = 0; trial < kTrials; ++trial) {
    const auto eighteen = *(CheckBoard(LaidOut(FretRule::Eighteen, 650, 0, 20, random), nullptr, 3));
    eighteenTold += eighteen.rule == FretRule::Eighteen;
    const auto equal = *(CheckBoard(LaidOut(FretRule::Equal, 650, 0, 20, random), nullptr, 3));
    EXPECT_NE(equal.rule, FretRule::Eighteen);
    equalTold += equal.rule == FretRule::Equal;
    equalUntold += !equal.rule.has_value();
  }
  EXPECT_GE(eighteenTold, kTrials * 99 / 100);
  EXPECT_EQ(equalTold + equalUntold, kTrials);  // never another rule: equal, or it cannot tell (17.835 is close)
  // Three frets measured to a tenth of a millimetre cannot tell 18 from the twelfth root of 2.
  const auto few = *(CheckBoard(LaidOut(FretRule::Equal, 650, 0, 3, random, 0.1), nullptr, 3));
  EXPECT_FALSE(few.rule.has_value());
  EXPECT_FALSE(few.tiedWith.empty());
}

TEST(BoardCheckTest, AFretMovedIsTheOneFlaggedAndANutCutShortIsFound) {
  std::mt19937 random(11);
  MeasuredBoard moved = LaidOut(FretRule::Equal, 650, 0, 22, random, 0);
  moved.frets[19].mm += 0.4;  // fret 20, 0.4 mm toward the bridge: its string 0.4 mm short of 204.7, 3.4 cents sharp
  const auto check = *(CheckBoard(moved, nullptr, 3));
  const RuleFit& fit = FitFor(check, FretRule::Equal);
  for (const CheckedFret& fret : fit.frets)
    EXPECT_EQ(fret.worthMoving, fret.fret == 20) << fret.fret << ": " << fret.errorCents;
  EXPECT_NEAR(fit.frets[19].errorMm, 0.4, 0.02);  // against the other frets' fit: not hidden by its own pull
  EXPECT_NEAR(fit.frets[19].errorCents, 1200 * std::log2(204.7 / 204.3), 0.05);

  const auto shortNut = *(CheckBoard(LaidOut(FretRule::Equal, 650, -0.5, 22, random), nullptr, 3));
  const RuleFit& nut = FitFor(shortNut, FretRule::Equal);
  EXPECT_LE(std::abs(nut.offsetMm + 0.5), nut.interval * nut.offsetError);
  EXPECT_LT(nut.offsetError, 0.1);
  for (const CheckedFret& fret : nut.frets) EXPECT_FALSE(fret.worthMoving) << fret.fret;
}

// The string's length from fret k to the saddle as the rule wants it, and the millimetres
// that make its note `cents` sharp: the fret moved that far toward the bridge.
double MoveForCents(FretRule rule, double scaleMm, int fret, double cents) {
  const double sounding = scaleMm * (1 - RuleFraction(rule, fret, nullptr));
  return sounding * (1 - std::exp2(-cents / 1200));
}

// Two or three frets set wrong, neighbours among them, each by twice the tolerance's worth
// of cents either way: the robust fit flags exactly those, with no good neighbour tilted
// into being flagged by them.
TEST(BoardCheckTest, NeighbouringBadFretsAreFoundTogetherAndNoGoodOneWithThem) {
  std::mt19937 random(20270102);
  std::uniform_real_distribution<double> scale(550, 700);
  std::uniform_int_distribution<int> frets(18, 22), gap(1, 2), sign(0, 1);
  const std::array<FretRule, 3> rules = {FretRule::Equal, FretRule::Eighteen, FretRule::Rule17835};
  constexpr double kTolerance = 1.5;
  constexpr int kTrials = 1000;
  int exact = 0;
  for (int trial = 0; trial < kTrials; ++trial) {
    const FretRule rule = rules[static_cast<std::size_t>(trial) % rules.size()];
    const double scaleMm = scale(random);
    const int count = frets(random);
    MeasuredBoard board = LaidOut(rule, scaleMm, 0, count, random);
    const int first = std::uniform_int_distribution<int>(2, count - 3)(random);
    std::set<int> bad = {first, first + gap(random)};
    if (trial % 2 == 1) bad.insert(std::uniform_int_distribution<int>(1, count)(random));
    for (const int fret : bad) {
      board.frets[static_cast<std::size_t>(fret - 1)].mm +=
          (sign(random) == 1 ? 1 : -1) * MoveForCents(rule, scaleMm, fret, 2 * kTolerance);
    }
    const auto check = CheckBoard(board, nullptr, kTolerance);
    ASSERT_TRUE(check) << check.refusal().Message();
    std::set<int> flagged;
    for (const CheckedFret& fret : ReportedFit(*check).frets) {
      if (fret.worthMoving) flagged.insert(fret.fret);
    }
    exact += flagged == bad;
  }
  EXPECT_GE(exact, kTrials * 95 / 100);
}

// An equal-tempered board is said to be by equal temperament, never by the rule of 17.817
// that agrees with it, and its scale is equal temperament's, within its 99 % interval in 99 %
// of boards: the frets left out of the fit, by chance on a good board, count in its scatter
// at the interval's edge (without that, 987 of these 1,000).
TEST(BoardCheckTest, AnEqualTemperedBoardIsNamedSoWithItsScaleWithinItsInterval) {
  std::mt19937 random(1202);
  std::uniform_real_distribution<double> scale(300, 900);
  std::uniform_int_distribution<int> frets(12, 24);
  constexpr int kTrials = 1000;
  int within = 0;
  for (int trial = 0; trial < kTrials; ++trial) {
    const double scaleMm = scale(random);
    const auto check = *CheckBoard(LaidOut(FretRule::Equal, scaleMm, 0, frets(random), random), nullptr, 3);
    const RuleFit& fit = ReportedFit(check);
    EXPECT_EQ(fit.rule, FretRule::Equal);
    EXPECT_NE(check.fits.front().rule, FretRule::Rule17817);
    within += std::abs(fit.scaleMm - scaleMm) <= fit.interval * fit.scaleError;
  }
  EXPECT_GE(within, kTrials * 99 / 100);
}

// A board laid out by the rule of 18 plays flat as it climbs: the saddle's cure is the
// least of the squared cents over the frets, found here by a scan of the closed form.
TEST(BoardCheckTest, TheSaddleCureIsTheLeastSquaresOptimumOfHowTheBoardPlays) {
  const double scaleMm = 24.75 * 25.4;
  std::string text = "fret,from_nut\n";
  for (int k = 1; k <= 22; ++k)
    text += std::to_string(k) + "," + std::to_string(scaleMm * (1 - std::pow(17.0 / 18, k))) + "mm\n";
  const auto check = *CheckBoard(*ReadMeasuredBoard(text, std::nullopt), nullptr, 3);
  const auto cents = [&](double saddle) {
    std::vector<double> each;
    for (int k = 1; k <= 22; ++k) {
      const double sounding = scaleMm * std::pow(17.0 / 18, k);
      each.push_back(1200 * std::log2((scaleMm + saddle) / (sounding + saddle)) - 100 * k);
    }
    return each;
  };
  const auto squares = [&](double saddle) {
    double sum = 0;
    for (const double each : cents(saddle)) sum += each * each;
    return sum;
  };
  double best = 0;
  for (double step = 1; step >= 1e-4; step /= 10) {
    for (double at = best - 10 * step; at <= best + 10 * step; at += step)
      best = squares(at) < squares(best) ? at : best;
  }
  EXPECT_NEAR(check.plays.worstCents, cents(0).back(), 0.01);  // fret 22 plays flattest
  const auto saddle = std::find_if(check.plays.cures.begin(), check.plays.cures.end(),
                                   [](const PlayingCure& cure) { return cure.kind == CureKind::Saddle; });
  ASSERT_NE(saddle, check.plays.cures.end());
  EXPECT_NEAR(saddle->saddleMm, best, 0.01);
  double worst = 0;
  for (const double each : cents(best)) worst = std::max(worst, std::abs(each));
  EXPECT_NEAR(saddle->worstCents, worst, 0.01);
  EXPECT_NEAR(saddle->rmsCents, std::sqrt(squares(best) / 22), 0.01);
  for (std::size_t i = 1; i < check.plays.cures.size(); ++i) {  // the fewest cents left first
    EXPECT_LE(check.plays.cures[i - 1].rmsCents, check.plays.cures[i].rmsCents);
  }
}

// With a string set, how an equal-tempered board plays is the string model's at each fret
// where it stands: on a board laid out exactly, the saddle's cure is the setback the
// intonation feature fits to the same frets by its own least squares.
TEST(BoardCheckTest, WithAStringSetTheSaddleCureIsTheStringModelsSetback) {
  StringSpec string;
  string.pitch = "E4";
  string.frequencyHz = 329.63;
  string.gaugeMm = string.coreMm = 0.254;
  string.tensionN = 73;
  string.modulusGPa = 207;
  const Action action{0.5, 3.5};
  MeasuredBoard board;
  std::vector<double> ratios;
  for (int k = 1; k <= 20; ++k) {
    board.frets.push_back({k, 648 * (1 - std::exp2(-k / 12.0)), k + 1});
    ratios.push_back(std::exp2(k / 12.0));
  }
  const PlayingStrings played{{string}, action};
  const auto check = *CheckBoard(board, nullptr, 3, kStandardErrorsOff, &played);
  const auto saddle = std::find_if(check.plays.cures.begin(), check.plays.cures.end(),
                                   [](const PlayingCure& cure) { return cure.kind == CureKind::Saddle; });
  ASSERT_NE(saddle, check.plays.cures.end());
  EXPECT_NEAR(saddle->saddleMm, FittedSetbacks(string, 648, action, ratios, false).saddleMm, 0.01);
  EXPECT_GT(check.plays.worstCents, 0);  // pressed onto the frets, the string plays sharp
  EXPECT_NEAR(check.plays.worstCents, FretErrorCents({string, 648, action, {}}, ratios.back()), 0.01);
}

// A slot cut 0.48 mm off its rule at fret 9 of 650 mm, 2.2 cents: within the tolerance, so
// not worth moving, but some ten standard errors out, so named as cut off the rule. A good
// fret past 4 standard errors is chance, and rare.
TEST(BoardCheckTest, ASlotCutOffItsRuleWithinTheToleranceIsNamed) {
  std::mt19937 random(48);
  int falselyCut = 0;
  for (int trial = 0; trial < 50; ++trial) {
    MeasuredBoard board = LaidOut(FretRule::Equal, 650, 0, 20, random);
    board.frets[8].mm += 0.48;
    const auto check = *CheckBoard(board, nullptr, 3);
    for (const CheckedFret& fret : ReportedFit(check).frets) {
      EXPECT_FALSE(fret.worthMoving) << fret.fret;
      if (fret.fret == 9) {
        EXPECT_TRUE(fret.cutOff) << trial << ": " << fret.standardErrors << " standard errors";
        EXPECT_NEAR(fret.errorCents, 1200 * std::log2(650 * std::exp2(-9 / 12.0) / (650 * std::exp2(-9 / 12.0) - 0.48)),
                    0.6);
      }
      falselyCut += fret.cutOff && fret.fret != 9;
    }
  }
  EXPECT_LE(falselyCut, 5);  // of 950 good frets
}

TEST(BoardCheckTest, StudentsQuantilesAreThePublishedOnes) {
  struct Case {
    double p;
    int freedom;
    double t;
  };
  for (const Case& c : {Case{0.99, 1, 63.657}, Case{0.99, 10, 3.169}, Case{0.95, 5, 2.571}, Case{0.99, 120, 2.617}}) {
    EXPECT_NEAR(StudentInterval(c.p, c.freedom), c.t, 0.001) << c.p << " " << c.freedom;
  }
}

TEST(BoardCheckTest, AFileFromTheBridgeOrOfGapsGivesTheSameFit) {
  std::string fromNut = "fret,from_nut\n", fromBridge = "# the saddle's face\nfret,from_bridge,unit\n",
              gaps = "fret,gap\n";
  double before = 0;
  for (int k = 1; k <= 12; ++k) {
    const double place = 650 * RuleFraction(FretRule::Equal, k, nullptr);
    fromNut += std::to_string(k) + "," + std::to_string(place) + "mm\n";
    fromBridge += std::to_string(k) + "," + std::to_string((650 - place) / 10) + ",cm\n";
    gaps += std::to_string(k) + "," + std::to_string((place - before) / 25.4) + "in\n";
    before = place;
  }
  for (const std::string& text : {fromNut, fromBridge, gaps}) {
    const auto board = ReadMeasuredBoard(text, std::nullopt);
    ASSERT_TRUE(board) << board.refusal().why;
    const auto check = *(CheckBoard(*board, nullptr, 3));
    const RuleFit& fit = FitFor(check, FretRule::Equal);
    EXPECT_NEAR(fit.scaleMm, 650, 0.001) << text;
    EXPECT_NEAR(fit.offsetMm, 0, 0.001) << text;
  }
}

// Two strings of a fanned board measured along each: each string its own scale; and how
// the rule of 18 plays against equal temperament, the closed form 1200 k log2(18/17) - 100 k.
TEST(BoardCheckTest, EachStringIsFittedOnItsOwnAndTheNotesAreSetAgainstEqualTemperament) {
  std::string text = "string,fret,from_nut\n";
  for (const auto& [string, scale] : {std::pair{1, 686.0}, std::pair{2, 648.0}}) {
    for (int k = 1; k <= 20; ++k) {
      text += std::to_string(string) + "," + std::to_string(k) + "," +
              std::to_string(scale * (1 - std::pow(17.0 / 18, k))) + "mm\n";
    }
  }
  const auto read = ReadMeasuredBoard(text, std::nullopt);
  ASSERT_TRUE(read);
  const auto checks = *(CheckBoards(*read, nullptr, 3));
  ASSERT_EQ(checks.size(), 2U);
  for (const auto& [index, scale] : {std::pair{0, 686.0}, std::pair{1, 648.0}}) {
    const BoardCheck& check = checks[static_cast<std::size_t>(index)];
    EXPECT_EQ(check.string, index + 1);
    EXPECT_EQ(check.rule, FretRule::Eighteen);
    EXPECT_NEAR(check.fits.front().scaleMm, scale, 1e-4);
    for (const CheckedFret& fret : check.fits.front().frets) {
      EXPECT_NEAR(fret.fromEqualCents, 1200 * fret.fret * std::log2(18.0 / 17) - 100 * fret.fret, 1e-3);
    }
  }
}

}  // namespace TALVO_TEST_FILE
}  // namespace
}  // namespace talvo
