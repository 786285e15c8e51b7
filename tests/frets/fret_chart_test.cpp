// Charts of named frets: ratios and cents read as their values, repeated by the octave only
// where the chart is an octave's, and each fault of a bad chart named with its line.
#include "frets/fret_chart.h"

#include <cmath>

#include <gtest/gtest.h>

namespace talvo {
namespace {
namespace TALVO_TEST_FILE {

// Feeds small charts, written as text, to ReadFretChart and checks what comes back: the frets with
// their names and ratios, or a refusal with a line and a reason. A chart read well is then asked
// for single frets, counted from 1 with the open string left out, to see whether it goes on past
// its last row. That turns on byOctaves, which holds when the last fret is exactly an octave.
TEST(FretChartTest, RatiosAndCentsReadAsTheirValues) {
  // One text covers the comment line, a name beyond ASCII, a space before a figure, and ratios
  // written as a fraction, a decimal and a whole number.
  const auto ratios = ReadFretChart("# a comment\nname,ratio\nsegâh,65536/59049\nbûselik, 1.125\nneva,4/3\noctave,2\n");
  ASSERT_TRUE(ratios) << ratios.refusal().why;
  ASSERT_EQ(ratios->frets.size(), 4U);
  EXPECT_EQ(ratios->frets[0].name, "segâh");
  EXPECT_EQ(ratios->frets[0].ratio, 65536.0 / 59049);
  EXPECT_EQ(ratios->frets[1].ratio, 1.125);
  EXPECT_TRUE(ratios->byOctaves);
  const auto cents = ReadFretChart("name,cents\none,90.225\ntwo,1300\n");
  ASSERT_TRUE(cents) << cents.refusal().why;
  // 90.225 cents is a rounded figure for 256/243, hence the tolerance; the 1300 below is compared
  // exactly because both sides are the same power of two.
  EXPECT_NEAR(cents->frets[0].ratio, 256.0 / 243, 1e-6);
  EXPECT_EQ(cents->frets[1].ratio, std::exp2(1300 / 1200.0));
  EXPECT_FALSE(cents->byOctaves);  // past the octave: as written
}

// An octave's chart goes on in the octaves above, its names marked for each; any other stops.
TEST(FretChartTest, AnOctavesChartRepeatsAndAnyOtherIsTakenAsWritten) {
  const auto octave = ReadFretChart("name,ratio\nfifth,3/2\noctave,2/1\n");
  ASSERT_TRUE(octave);
  // Two frets make the octave here, so fret 3 is the fifth again, 3/2 doubled. Fret 6 is the
  // octave two octaves further up, 2 times 4, and its name carries two marks.
  EXPECT_EQ(RatioOfChartFret(*octave, 3), 3.0);
  EXPECT_EQ(NameOfChartFret(*octave, 3), "fifth'");
  EXPECT_EQ(RatioOfChartFret(*octave, 6), 8.0);
  EXPECT_EQ(NameOfChartFret(*octave, 6), "octave''");
  EXPECT_TRUE(ChartHasFret(*octave, 40));
  // The last fret is 3/2, not 2, so the chart ends at its second fret.
  const auto shortOfTheOctave = ReadFretChart("name,ratio\nfourth,4/3\nfifth,3/2\n");
  ASSERT_TRUE(shortOfTheOctave);
  EXPECT_FALSE(shortOfTheOctave->byOctaves);
  EXPECT_TRUE(ChartHasFret(*shortOfTheOctave, 2));
  EXPECT_FALSE(ChartHasFret(*shortOfTheOctave, 3));
}

struct BadChartCase {
  const char* name;
  const char* text;
  int line;
  const char* why;
};

class BadChartTest : public ::testing::TestWithParam<BadChartCase> {};

TEST_P(BadChartTest, NamesTheLineAndTheFault) {
  const auto read = ReadFretChart(GetParam().text);
  // Stops here if the chart was accepted, since there would be no refusal to read.
  ASSERT_FALSE(read);
  EXPECT_EQ(read.refusal().line, GetParam().line);
  EXPECT_EQ(read.refusal().why, GetParam().why);
}

// The limits are tried from both ends: 1 itself is refused as the open string, and 9/2 is 4.5,
// past 4. 1e-300 cents is above zero, yet its ratio rounds to exactly 1 in a double, so it is
// refused as well. A repeated name is reported at its second row. In the last chart the hex escape
// ends before 'h', which is no hex digit, and the message shows the control byte escaped.
INSTANTIATE_TEST_SUITE_P(
    Faults, BadChartTest,
    ::testing::Values(
        BadChartCase{"RatioUnderOne", "name,ratio\nlow,15/16\n", 2,
                     "the ratio '15/16' is not above 1, the open string"},
        BadChartCase{"TheOpenString", "name,ratio\nopen,1\n", 2, "the ratio '1' is not above 1, the open string"},
        BadChartCase{"NameTwice", "name,ratio\nsegah,9/8\nneva,4/3\nsegah,3/2\n", 4, "the name 'segah' is given twice"},
        BadChartCase{"CentsThatRoundToTheNut", "name,cents\nnut,1e-300\n", 2,
                     "'1e-300' cents is not above the open string"},
        BadChartCase{"CentsPast2400", "name,cents\nhigh,2400.5\n", 2, "'2400.5' cents is past 2400, two octaves"},
        BadChartCase{"RatioPastTwoOctaves", "name,ratio\nhigh,9/2\n", 2, "the ratio '9/2' is past 4/1, two octaves"},
        BadChartCase{"NotANumber", "name,cents\n# sharp\nsegah,about 180\n", 3, "'about 180' is not a number of cents"},
        BadChartCase{"NotARatio", "name,ratio\nsegah,9:8\n", 2, "'9:8' is not a ratio such as 3/2 or 1.0535"},
        BadChartCase{"ZeroUnder", "name,ratio\nsegah,9/0\n", 2, "'9/0' is not a ratio such as 3/2 or 1.0535"},
        BadChartCase{"Falling", "name,ratio\nneva,4/3\nsegah,9/8\n", 3, "the fret is not above the one before it"},
        BadChartCase{"NoName", "name,ratio\n,9/8\n", 2, "the name is missing"},
        BadChartCase{"ThreeFields", "name,ratio\nsegah,9/8,x\n", 2, "has 3 fields, not the 2 of name,ratio"},
        BadChartCase{"NoHeader", "segah,9/8\n", 1, "the header is not name,ratio nor name,cents"},
        BadChartCase{"NoFrets", "name,cents\n", 0, "the file has no frets"},
        BadChartCase{"ControlInName", "name,ratio\nseg\x01h,9/8\n", 2, "the name 'seg\\x01h' is not printable text"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace TALVO_TEST_FILE
}  // namespace
}  // namespace talvo
