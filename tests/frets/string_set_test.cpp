// A string set as a maker writes it: notes and frequencies, every unit, comments, and the
// first fault of a file named with its line.
#include "frets/string_set.h"

#include <cmath>

#include <gtest/gtest.h>

namespace talvo {
namespace {
namespace TALVO_TEST_FILE {

// Reads string sets from text and checks the values in SI-based units, the tensions worked out
// from weight and scale, and the refusals. ReadStringSet gives the strings in the order of their
// rows; TensionAtN, KgPerMetre and AtScales then work on them at a given scale in millimetres. The
// refusals are a table of texts run through one parameterised test, each expecting an exact line
// and message.
TEST(StringSetTest, NotesFrequenciesAndUnitsReadAsTheirValues) {
  // The rows mix what a reader has to allow: spaces after commas, one Windows line end, empty
  // cores, and a comment and a blank line before the header.
  const auto read = ReadStringSet(
      "# a comment, and a blank line\n\npitch,gauge,core,tension,modulus\n"
      "E2, 0.053in, 0.017in, 28lbf, "
      "steel\r\nF#3,0.71mm,,7kgf,nylon\nBb2,1mm,0.5mm,70N,5GPa\n329.63Hz,0.254mm,,73N,207GPa\n");
  ASSERT_TRUE(read) << read.refusal().why;
  const auto& set = *read;
  ASSERT_EQ(set.size(), 4U);
  // E2 lies 29 semitones below A4, so 440 * 2^(-29/12) = 82.4069 Hz.
  EXPECT_NEAR(set[0].frequencyHz, 82.4069, 1e-4);
  EXPECT_NEAR(set[0].gaugeMm, 1.3462, 1e-12);
  EXPECT_NEAR(set[0].coreMm, 0.4318, 1e-12);
  // No column says wound: this row gives a core of 0.4318 mm inside a gauge of 1.3462 mm.
  EXPECT_TRUE(set[0].wound);
  EXPECT_NEAR(set[0].tensionN, 28 * 4.4482216152605, 1e-9);
  EXPECT_EQ(set[0].modulusGPa, 207);
  EXPECT_NEAR(set[1].frequencyHz, 184.9972, 1e-4);
  EXPECT_EQ(set[1].coreMm, 0.71);  // a plain string bends as its gauge
  EXPECT_NEAR(set[1].tensionN, 7 * 9.80665, 1e-12);
  EXPECT_EQ(set[1].modulusGPa, 2.2);
  // The word nylon stands for 2.2 GPa and is marked as approximate, so a caller can tell it from a
  // modulus given as a number.
  EXPECT_TRUE(set[1].modulusApproximate);
  EXPECT_NEAR(set[2].frequencyHz, 116.5409, 1e-4);
  EXPECT_EQ(set[2].modulusGPa, 5);
  // A pitch given in hertz must come through unchanged, hence the exact comparison, and the text
  // as written stays in pitch.
  EXPECT_EQ(set[3].frequencyHz, 329.63);
  EXPECT_EQ(set[3].pitch, "329.63Hz");
}

// The mark is the three bytes EF BB BF; left in place, they would become part of the first
// column's name and the header would not match. In the literal the escape ends at the p, which is
// no hex digit; a header starting with a to f would be swallowed by it.
TEST(StringSetTest, AByteOrderMarkBeforeTheHeaderIsRead) {
  const auto read = ReadStringSet("\xEF\xBB\xBFpitch,gauge,core,tension,modulus\nE4,0.254mm,,73N,steel\n");
  ASSERT_TRUE(read) << read.refusal().why;
  EXPECT_EQ(read->size(), 1U);
}

// A catalogue's unit weights, in its units and in SI, and plain steel by its gauge: each
// string's tension at the scale against T = UW (2 L f)^2 / 386.4 worked here.
TEST(StringSetTest, UnitWeightsGiveTheTensionAtTheScale) {
  // Each row takes another way to its tension: a weight in lb/in, a weight in kg/m, a plain steel
  // gauge alone, and a tension given outright.
  const auto read = ReadStringSet(
      "pitch,gauge,core,tension,unit_weight,modulus\n"
      "E4,0.012in,,,0.00003190lb/in,steel\nB3,0.016in,,,0.0008kg/m,steel\nG3,0.3mm,,,,steel\n"
      "D3,0.032in,0.014in,29.4lbf,,steel\n");
  ASSERT_TRUE(read) << read.refusal().why;
  const double scaleIn = 25.5, scaleMm = scaleIn * 25.4;
  const double e4 = 440 * std::exp2(-5 / 12.0);
  // The tight tolerance holds the code to 386.4 in/s^2: standard gravity is nearer 386.09 and
  // would give 23.35 lbf in place of 23.33.
  EXPECT_NEAR(TensionAtN((*read)[0], scaleMm) / 4.4482216152605, 0.0000319 * std::pow(2 * scaleIn * e4, 2) / 386.4,
              1e-9);
  EXPECT_NEAR(TensionAtN((*read)[0], scaleMm) / 4.4482216152605, 23.33, 0.01);  // the chart says 23.30
  // Two semitones above A4 and an octave down is B3, 246.94 Hz; with 0.0008 kg/m on 0.6477 m that
  // makes about 81.9 N.
  const double b3 = 440 * std::exp2(2 / 12.0 - 1);
  EXPECT_NEAR(TensionAtN((*read)[1], scaleMm), 0.0008 * std::pow(2 * 0.6477 * b3, 2), 1e-9);
  const double g3 = 440 * std::exp2(-2 / 12.0 - 1);
  // Density times the round section of a 0.3 mm wire, in metres: about 0.000555 kg/m, which at G3
  // pulls about 35.8 N.
  const double steelKgPerM = 7850 * 3.14159265358979 * 0.0003 * 0.0003 / 4;
  EXPECT_NEAR(KgPerMetre((*read)[2], scaleMm), steelKgPerM, 1e-12);
  EXPECT_NEAR(TensionAtN((*read)[2], scaleMm), steelKgPerM * std::pow(2 * 0.6477 * g3, 2), 1e-9);
  EXPECT_NEAR(TensionAtN((*read)[3], scaleMm), 29.4 * 4.4482216152605, 1e-9);  // a tension stays as given
  // AtScales takes one scale for each string, in the order of the set.
  const auto strung = AtScales(*read, {scaleMm, scaleMm, scaleMm, scaleMm});
  ASSERT_TRUE(strung);
  EXPECT_EQ((*strung)[0].tensionN, TensionAtN((*read)[0], scaleMm));
  // Tension falls with the square of the length, so 20 mm in place of 647.7 mm brings the G3
  // string from about 35.8 N to 0.03 N, below the 1 N limit and printed as 0.0N. The message calls
  // this third row string 2, so its number is not the row's place counted from 1.
  const auto slack = AtScales(*read, {scaleMm, scaleMm, 20, scaleMm});
  ASSERT_FALSE(slack);
  EXPECT_EQ(slack.refusal().why, "string 2's unit weight pulls it to 0.0N at its scale, not from 1N to 2000N");
}

// One file to refuse. The name becomes the end of the test's name, so it has to be unique in the
// table and made of letters and digits.
struct RefusedSetCase {
  const char* name;
  const char* text;
  // Zero when the fault belongs to the whole file, such as a missing header or text that is not
  // UTF-8.
  int line;
  const char* why;
};

class RefusedSetTest : public ::testing::TestWithParam<RefusedSetCase> {};

TEST_P(RefusedSetTest, NamesTheLineAndTheFault) {
  const auto read = ReadStringSet(GetParam().text);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.refusal().line, GetParam().line);
  EXPECT_EQ(read.refusal().why, GetParam().why);
}

// A pointer, not a literal, so it cannot be joined to row text by writing the two side by side; it
// serves the case whose whole file is the header.
constexpr const char* kHeader = "pitch,gauge,core,tension,modulus\n";

INSTANTIATE_TEST_SUITE_P(
    Faults, RefusedSetTest,
    ::testing::Values(
        RefusedSetCase{"NoHeader", "E4,0.254mm,,73N,steel\n", 1,
                       "the header is not pitch,gauge,core,tension,modulus nor "
                       "pitch,gauge,core,tension,unit_weight,modulus"},
        RefusedSetCase{"Empty", "# nothing\n", 0, "the file has no header pitch,gauge,core,tension,modulus"},
        RefusedSetCase{"TensionAndUnitWeight",
                       "pitch,gauge,core,tension,unit_weight,modulus\n"
                       "E4,0.254mm,,73N,0.0000319lb/in,steel\n",
                       2, "gives both a tension and a unit weight: give one"},
        RefusedSetCase{
            "NeitherOnAWoundString",
            "pitch,gauge,core,tension,unit_weight,modulus\n"
            "E4,0.254mm,,73N,,steel\nE2,1.35mm,0.43mm,,,steel\n",
            3, "gives neither a tension nor a unit weight (only a plain steel string may give its gauge alone)"},
        RefusedSetCase{"NeitherOnNylon", "pitch,gauge,core,tension,modulus\nE4,0.71mm,,,nylon\n", 2,
                       "the tension is missing (only a plain steel string may give its gauge alone)"},
        RefusedSetCase{"UnitWeightWithoutUnit",
                       "pitch,gauge,core,tension,unit_weight,modulus\n"
                       "E4,0.254mm,,,0.0000319,steel\n",
                       2, "the unit weight '0.0000319' is not a weight a length with its unit, such as 0.0000319lb/in"},
        RefusedSetCase{"UnitWeightOfACable",
                       "pitch,gauge,core,tension,unit_weight,modulus\n"
                       "E4,0.254mm,,,2kg/m,steel\n",
                       2, "the unit weight '2kg/m' is not from 0.000001kg/m to 1kg/m"},
        RefusedSetCase{"FiveFieldsUnderSix", "pitch,gauge,core,tension,unit_weight,modulus\nE4,0.254mm,,73N,steel\n", 2,
                       "has 5 fields, not the 6 of pitch,gauge,core,tension,unit_weight,modulus"},
        RefusedSetCase{"NoStrings", kHeader, 0, "the file has no strings"},
        RefusedSetCase{"FourFields", "pitch,gauge,core,tension,modulus\nE4,0.254mm,73N,steel\n", 2,
                       "has 4 fields, not the 5 of pitch,gauge,core,tension,modulus"},
        RefusedSetCase{"MissingGauge", "pitch,gauge,core,tension,modulus\nE4,,,73N,steel\n", 2, "the gauge is missing"},
        RefusedSetCase{"BareGauge", "pitch,gauge,core,tension,modulus\nE4,0.254,,73N,steel\n", 2,
                       "the gauge '0.254' is not a length with its unit, such as 0.010in or 0.25mm"},
        RefusedSetCase{"NegativeTension", "pitch,gauge,core,tension,modulus\nE4,0.254mm,,-73N,steel\n", 2,
                       "the tension '-73N' is not from 1N to 2000N"},
        RefusedSetCase{"SubnormalTension", "pitch,gauge,core,tension,modulus\nE4,0.254mm,,1e-310N,steel\n", 2,
                       "the tension '1e-310N' is not from 1N to 2000N"},
        RefusedSetCase{"HairGauge", "pitch,gauge,core,tension,modulus\nE4,0.001mm,,73N,steel\n", 2,
                       "the gauge '0.001mm' is not from 0.05 to 5 mm"},
        RefusedSetCase{"SoftModulus", "pitch,gauge,core,tension,modulus\nE4,0.254mm,,73N,0.01GPa\n", 2,
                       "the modulus '0.01GPa' is not steel, nylon or a modulus from 0.5GPa to 500GPa such as 200GPa"},
        RefusedSetCase{"OctaveWithALeadingZero", "pitch,gauge,core,tension,modulus\nA04,0.254mm,,73N,steel\n", 2,
                       "'A04' is not a note such as E4, F#3 or Bb2, nor a frequency such as 329.63Hz"},
        RefusedSetCase{"ThickCore", "pitch,gauge,core,tension,modulus\nE2,1mm,1.2mm,73N,steel\n", 2,
                       "the core '1.2mm' is thicker than the gauge"},
        RefusedSetCase{"UnknownNote", "pitch,gauge,core,tension,modulus\nH4,0.254mm,,73N,steel\n", 2,
                       "'H4' is not a note such as E4, F#3 or Bb2, nor a frequency such as 329.63Hz"},
        RefusedSetCase{"Inaudible", "pitch,gauge,core,tension,modulus\n5Hz,0.254mm,,73N,steel\n", 2,
                       "'5Hz' is not a pitch from 10Hz to 20000Hz"},
        RefusedSetCase{"UnknownModulus", "pitch,gauge,core,tension,modulus\nE4,0.254mm,,73N,gut\n", 2,
                       "the modulus 'gut' is not steel, nylon or a modulus from 0.5GPa to 500GPa such as 200GPa"},
        RefusedSetCase{"NotUtf8", "pitch,gauge,core,tension,modulus\n\xff\n", 0, "the file is not UTF-8 text"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace TALVO_TEST_FILE
}  // namespace
}  // namespace talvo
