// A tuner's readings checked: the readings of a known instrument, worked out here from the
// published string model written again independently, give its saddles and its nut back; a
// single error at fret 12 gives the first-order move; a fret set wrong is the one to refret;
// and every bad file is refused on its line.
#include "frets/intonation_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace talvo {
namespace {
namespace TALVO_TEST_FILE {

constexpr double kScaleMm = 648;
constexpr Action kAction{0.5, 3.0};

StringSpec String(const char* pitch, double hertz, double coreMm, double tensionN) {
  StringSpec string;
  string.pitch = pitch;
  string.frequencyHz = hertz;
  string.gaugeMm = string.coreMm = coreMm;
  string.tensionN = tensionN;
  string.modulusGPa = 207;
  return string;
}

// A light steel set, bass first (the wound strings by their cores).
std::vector<StringSpec> SteelSet() {
  return {String("E2", 82.41, 0.46, 78), String("A2", 110, 0.43, 80),    String("D3", 146.83, 0.40, 80),
          String("G3", 196, 0.432, 73),  String("B3", 246.94, 0.33, 68), String("E4", 329.63, 0.254, 73)};
}

// The model as its description states it, in SI units: the pressed string's stretch and
// tension, its mass spread over the longer path, Fletcher's clamped stiff string.
double Stiff(double length, double tension, double mass, double e, double d, int partial) {
  const double pi = std::numbers::pi;
  const double b = pi * pi * pi * e * std::pow(d, 4) / (64 * tension * length * length);
  return partial * std::sqrt(tension / mass) / (2 * length) * std::sqrt(1 + b * partial * partial) *
         (1 + 2 * std::sqrt(b) / pi + 4 * b / (pi * pi));
}

double ModelCents(const StringSpec& s, int fret, double saddleMm, double nutMm, bool againstHarmonic) {
  const double l0 = kScaleMm / 1000, b = kAction.nutMm / 1000, c = kAction.saddleMm / 1000;
  const double ds = saddleMm / 1000, dn = nutMm / 1000, x = l0 * (1 - std::pow(2, -fret / 12.0));
  const double open = std::sqrt((l0 + ds - dn) * (l0 + ds - dn) + (c - b) * (c - b));
  const double behind = std::sqrt((x - dn) * (x - dn) + b * b), ell = std::sqrt((l0 + ds - x) * (l0 + ds - x) + c * c);
  const double e = s.modulusGPa * 1e9, d = s.coreMm / 1000, area = std::numbers::pi * d * d / 4;
  const double mu = s.tensionN / std::pow(2 * l0 * s.frequencyHz, 2);
  const double tension = s.tensionN + e * area * (behind + ell - open) / open;
  const double fretted = Stiff(ell, tension, mu * open / (behind + ell), e, d, 1);
  const double reference =
      againstHarmonic ? Stiff(open, s.tensionN, mu, e, d, 2) / 2 : Stiff(open, s.tensionN, mu, e, d, 1);
  return 1200 * std::log2(fretted / (reference * std::pow(2, fret / 12.0)));
}

InstrumentSetup GuitarSetup(TunedAgainst against = TunedAgainst::Open) {
  InstrumentSetup setup;
  setup.strings = SteelSet();
  setup.scaleMm = kScaleMm;
  setup.action = kAction;
  setup.against = against;
  return setup;
}

IntonationCheck Checked(const std::vector<TunerReading>& readings, const InstrumentSetup& setup) {
  auto check = CheckIntonation(readings, setup);
  if (!check) ADD_FAILURE() << check.refusal().Message();
  return *check;
}

class ReadingsOfAKnownInstrument : public ::testing::TestWithParam<TunedAgainst> {};

// Six strings read at frets 1 to 24 (numbered as players number them, 6 the bass: 7 less
// the string set's place) on an instrument whose saddles and nut (compensated, a
// string each) are known: the fit gives them back, and the moves leave the notes where the
// model leaves them at best.
TEST_P(ReadingsOfAKnownInstrument, TheFitGivesTheSetbacksBackWithinAThousandthOfAMillimetre) {
  const std::vector<double> saddles = {3.1, 2.6, 2.2, 3.4, 1.2, 0.4}, nuts = {0.25, 0.1, -0.05, 0.3, 0.2, 0};
  std::vector<TunerReading> readings;
  for (int string = 1; string <= 6; ++string) {
    for (int fret = 1; fret <= 24; ++fret) {
      const StringSpec spec = SteelSet()[static_cast<std::size_t>(string - 1)];
      const bool harmonic = GetParam() == TunedAgainst::Harmonic;
      readings.push_back(
          {7 - string, fret, ModelCents(spec, fret, saddles[string - 1], nuts[string - 1], harmonic), 0});
    }
  }
  const IntonationCheck check = Checked(readings, GuitarSetup(GetParam()));
  ASSERT_EQ(check.strings.size(), 6U);
  for (std::size_t s = 0; s < 6; ++s) {
    ASSERT_TRUE(check.strings[s].nutFitted);
    EXPECT_NEAR(check.strings[s].saddleNowMm, saddles[s], 0.001) << "string " << s + 1;
    EXPECT_NEAR(check.strings[s].nutNowMm, nuts[s], 0.001) << "string " << s + 1;
    EXPECT_LT(check.strings[s].rmsAfter, check.strings[s].rmsBefore);
    EXPECT_NEAR(check.strings[s].saddleNowError, 0, 1e-4);
  }
  EXPECT_TRUE(check.refret.empty());
}

INSTANTIATE_TEST_SUITE_P(OpenAndHarmonic, ReadingsOfAKnownInstrument,
                         ::testing::Values(TunedAgainst::Open, TunedAgainst::Harmonic));

// A nut cut 1.5 mm too far from the saddle on every string, the saddles where they should
// be: every string's nut wants the same move, so the whole nut moves 1.5 mm toward the saddle (4 cents).
TEST(IntonationCheckTest, ANutTooFarOnEveryStringIsOneMoveOfTheNut) {
  std::vector<double> ratios;
  for (int fret = 1; fret <= 15; ++fret) ratios.push_back(std::exp2(fret / 12.0));
  std::vector<TunerReading> readings;
  for (int string = 1; string <= 6; ++string) {
    const StringSpec spec = SteelSet()[static_cast<std::size_t>(string - 1)];
    const Setbacks best = FittedSetbacks(spec, kScaleMm, kAction, ratios, true);
    for (int fret = 1; fret <= 15; ++fret)
      readings.push_back({7 - string, fret, ModelCents(spec, fret, best.saddleMm, best.nutMm - 1.5, false), 0});
  }
  const IntonationCheck check = Checked(readings, GuitarSetup());
  ASSERT_TRUE(check.nutMoveMm.has_value());
  EXPECT_NEAR(*check.nutMoveMm, 1.5, 0.001);
  for (const StringCure& string : check.strings) {
    EXPECT_TRUE(string.nutWorth) << string.string;
    EXPECT_NEAR(string.saddleMoveMm, 0, 0.001) << string.string;
  }
  EXPECT_TRUE(check.refret.empty());
}

struct FirstOrderCase {
  const char* name;
  double modulusGPa;
  double share;  // of the move, how far the model may stand from the first-order rule
};

class FirstOrderTest : public ::testing::TestWithParam<FirstOrderCase> {};

// One reading a string, at fret 12: the saddle alone moves, as far as the first-order rule
// L (2^(e/1200) - 1) says, L the string's length as it stands. The rule leaves out the
// string's stiffness, which shortens the steel strings' moves by up to 1.6 %; a string
// with none agrees to second order in the error.
TEST_P(FirstOrderTest, AFretTwelveErrorAloneGivesTheFirstOrderSaddleMove) {
  const std::vector<double> cents = {+6, +4, -3, +9, +2, -5};
  std::vector<TunerReading> readings;
  for (int string = 1; string <= 6; ++string) readings.push_back({7 - string, 12, cents[string - 1], string + 1});
  InstrumentSetup setup = GuitarSetup();
  for (StringSpec& string : setup.strings) string.modulusGPa = GetParam().modulusGPa;
  const IntonationCheck check = Checked(readings, setup);
  for (std::size_t s = 0; s < 6; ++s) {
    EXPECT_FALSE(check.strings[s].nutFitted);
    const double length = kScaleMm + check.strings[s].saddleNowMm;
    const double firstOrder = length * (std::exp2(cents[s] / 1200) - 1);
    EXPECT_NEAR(check.strings[s].saddleMoveMm, firstOrder, GetParam().share * std::abs(firstOrder))
        << "string " << s + 1;
    EXPECT_NEAR(check.strings[s].readings.front().afterCents, 0, 1e-6);
  }
}

INSTANTIATE_TEST_SUITE_P(Strings, FirstOrderTest,
                         ::testing::Values(FirstOrderCase{"Steel", 207, 0.02},
                                           FirstOrderCase{"WithoutStiffness", 0, 0.006}),
                         [](const auto& each) { return std::string(each.param.name); });

// A board whose fret 7 stands 0.5 mm toward the nut: every string reads it sharp, the moves
// cannot take that out, and fret 7 is the one to refret.
TEST(IntonationCheckTest, AFretSetWrongIsTheOneToRefret) {
  std::vector<TunerReading> readings;
  for (int string = 1; string <= 6; ++string) {
    const StringSpec spec = SteelSet()[static_cast<std::size_t>(string - 1)];
    for (int fret = 1; fret <= 15; ++fret) {
      const double sounding = kScaleMm * std::pow(2, -fret / 12.0);
      const double fretOff = fret == 7 ? 1200 * std::log2(sounding / (sounding - 0.5)) : 0;
      readings.push_back({7 - string, fret, ModelCents(spec, fret, 1.0, 0, false) + fretOff, 0});
    }
  }
  InstrumentSetup setup = GuitarSetup();
  setup.toleranceCents = 1;
  const IntonationCheck check = Checked(readings, setup);
  EXPECT_EQ(check.refret, std::vector<int>{7});
  for (const StringCure& string : check.strings) EXPECT_TRUE(string.saddleWorth) << "string " << string.string;
}

struct BadReadings {
  const char* name;
  const char* text;
  int line;
  const char* says;
};

class BadReadingsTest : public ::testing::TestWithParam<BadReadings> {};

TEST_P(BadReadingsTest, IsRefusedOnItsLine) {
  const auto read = ReadTunerReadings(GetParam().text, {"E2", "A2", "D3", "G3", "B3", "E4"});
  ASSERT_FALSE(read);
  EXPECT_EQ(read.refusal().line, GetParam().line);
  EXPECT_NE(read.refusal().why.find(GetParam().says), std::string::npos) << read.refusal().why;
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadReadingsTest,
    ::testing::Values(BadReadings{"StringPastTheSet", "string,fret,cents\n7,12,+3\n", 2,
                                  "give 1 (the highest) to 6, or a note one string has, such as E2"},
                      BadReadings{"NoteNoStringHas", "string,fret,cents\nC3,12,+3\n", 2,
                                  "'C3' is not a string of the string set"},
                      BadReadings{"FretPastTheBoard", "string,fret,cents\n1,12,+3\n1,241,+3\n", 3, "not a fret"},
                      BadReadings{"CentsPastASemitone", "# tuner\nstring,fret,cents\n1,12,+130\n", 3, "-100 to +100"},
                      BadReadings{"NotANumber", "string,fret,cents\n1,12,sharp\n", 2, "tuner's reading"},
                      BadReadings{"ReadTwice", "string,fret,cents\n1,12,+3\n2,12,+1\n1,12,+2\n", 4, "first on line 2"},
                      BadReadings{"ColumnsThatDoNotMatch", "string,fret,cents,note\n", 1, "'note' is no column"},
                      BadReadings{"NoCents", "string,fret\n", 1, "string, fret and cents"},
                      BadReadings{"TooFewFields", "string,fret,cents\n1,12\n", 2, "fewer than the header's"},
                      BadReadings{"NoReadings", "string,fret,cents\n", 0, "no readings"}),
    [](const auto& each) { return std::string(each.param.name); });

}  // namespace TALVO_TEST_FILE
}  // namespace
}  // namespace talvo
