// A string set as a maker writes it: notes and frequencies, every unit, comments, and the
// first fault of a file named with its line.
#include "frets/string_set.h"

#include <gtest/gtest.h>

namespace talvo {
namespace {
namespace TALVO_TEST_FILE {

TEST(StringSetTest, NotesFrequenciesAndUnitsReadAsTheirValues) {
  const auto read = ReadStringSet(
      "# a comment, and a blank line\n\npitch,gauge,core,tension,modulus\n"
      "E2, 0.053in, 0.017in, 28lbf, "
      "steel\r\nF#3,0.71mm,,7kgf,nylon\nBb2,1mm,0.5mm,70N,5GPa\n329.63Hz,0.254mm,,73N,207GPa\n");
  ASSERT_TRUE(read) << read.refusal().why;
  const auto& set = *read;
  ASSERT_EQ(set.size(), 4U);
  EXPECT_NEAR(set[0].frequencyHz, 82.4069, 1e-4);
  EXPECT_NEAR(set[0].gaugeMm, 1.3462, 1e-12);
  EXPECT_NEAR(set[0].coreMm, 0.4318, 1e-12);
  EXPECT_TRUE(set[0].wound);
  EXPECT_NEAR(set[0].tensionN, 28 * 4.4482216152605, 1e-9);
  EXPECT_EQ(set[0].modulusGPa, 207);
  EXPECT_NEAR(set[1].frequencyHz, 184.9972, 1e-4);
  EXPECT_EQ(set[1].coreMm, 0.71);  // a plain string bends as its gauge
  EXPECT_NEAR(set[1].tensionN, 7 * 9.80665, 1e-12);
  EXPECT_EQ(set[1].modulusGPa, 2.2);
  EXPECT_TRUE(set[1].modulusApproximate);
  EXPECT_NEAR(set[2].frequencyHz, 116.5409, 1e-4);
  EXPECT_EQ(set[2].modulusGPa, 5);
  EXPECT_EQ(set[3].frequencyHz, 329.63);
  EXPECT_EQ(set[3].pitch, "329.63Hz");
}

TEST(StringSetTest, AByteOrderMarkBeforeTheHeaderIsRead) {
  const auto read = ReadStringSet("\xEF\xBB\xBFpitch,gauge,core,tension,modulus\nE4,0.254mm,,73N,steel\n");
  ASSERT_TRUE(read) << read.refusal().why;
  EXPECT_EQ(read->size(), 1U);
}

struct RefusedSetCase {
  const char* name;
  const char* text;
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

constexpr const char* kHeader = "pitch,gauge,core,tension,modulus\n";

INSTANTIATE_TEST_SUITE_P(
    Faults, RefusedSetTest,
    ::testing::Values(
        RefusedSetCase{"NoHeader", "E4,0.254mm,,73N,steel\n", 1, "the header is not pitch,gauge,core,tension,modulus"},
        RefusedSetCase{"Empty", "# nothing\n", 0, "the file has no header pitch,gauge,core,tension,modulus"},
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
