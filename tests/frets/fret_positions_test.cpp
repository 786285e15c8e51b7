// Fret positions: published distances, the closed form's exact octaves, and the screen's
// own marks and labels read back from its table.
#include "frets/fret_positions.h"

#include <gtest/gtest.h>

#include "support/design_for.h"

#include <cmath>
#include <sstream>

#include "formats/table_formats.h"
#include "layout/fret_table.h"
#include "support/screen_picture.h"
#include "support/scripted_console.h"

namespace talvo {
namespace {
namespace TALVO_TEST_FILE {

// Checks the table of fret positions for distances, rounded marks and the error each mark brings,
// then the number texts and CSV made from it. Request builds a WorkshopRequest directly, without
// going through option texts, and FretPositionsOf turns it into one row for the nut and one for
// each fret, so the index is the fret number. One group of tests runs the full-screen table on a
// scripted console and reads its rows back, which holds the two outputs to the same labels and
// marks.
WorkshopRequest Request(Configuration configuration, int frets, double scale, float single, MeasureUnit unit) {
  WorkshopRequest request;
  request.configuration = configuration;
  request.fretCount = frets;
  // The same length as a double and as a float. They agree for 25.5 but not for 64.77, which a
  // float holds only nearly.
  request.scale = {scale, single, unit, "given"};
  request.outputUnit = unit;
  return request;
}

// A 25-inch chromatic scale, as fret tables print it: 23.597, 22.272, 21.022 inches from
// the bridge for frets 1 to 3, and fret 12 at exactly half.
TEST(FretPositionsTest, PublishedFiguresForATwentyFiveInchScale) {
  const auto positions = FretPositionsOf(Request(Configuration::Chromatic, 24, 25, 25, MeasureUnit::Inches));
  ASSERT_EQ(positions.size(), 25U);
  EXPECT_EQ(positions[0].label, "nut");
  EXPECT_EQ(positions[0].fromBridge, 25);
  // Half a unit in the third decimal, the precision of the printed figures.
  EXPECT_NEAR(positions[1].fromBridge, 23.597, 0.0005);
  EXPECT_NEAR(positions[2].fromBridge, 22.272, 0.0005);
  EXPECT_NEAR(positions[3].fromBridge, 21.022, 0.0005);
  EXPECT_NEAR(positions[1].spacing, 1.403, 0.0005);
  // Frets 12 and 24 are whole octaves, so halving and quartering the scale must come out with no
  // rounding at all.
  EXPECT_EQ(positions[12].fromBridge, 12.5);
  EXPECT_EQ(positions[12].fromNut, 12.5);
  EXPECT_EQ(positions[24].fromBridge, 6.25);
  EXPECT_EQ(positions[12].fromBridgeMm, 317.5);
  EXPECT_EQ(positions[12].shown, "12 1/2");
  // 12.5 falls exactly on a mark, so nothing is lost in showing it.
  EXPECT_EQ(positions[12].errorCents, 0);
}

// The mark of fret 1 of 25.5 inches is 22 23/32 = 22.71875 against an exact 22.71792:
// the mark stands 0.021 mm further from the bridge, so the fret plays flat.
TEST(FretPositionsTest, TheErrorOfAMarkIsSignedAsItsPitch) {
  const auto positions = FretPositionsOf(Request(Configuration::Diatonic, 14, 25.5, 25.5F, MeasureUnit::Inches));
  const FretPosition& first = positions[1];
  // Fret 1 of a diatonic board is a whole tone up, two semitones.
  EXPECT_EQ(first.semitones, 2);
  EXPECT_EQ(first.shown, "22 23/32");
  EXPECT_EQ(first.shownValue, 22.71875);
  // The error is the exact place less the mark, put into millimetres: -0.00083 in times 25.4 is
  // -0.021 mm. In cents it is the exact length over the marked one, a ratio just under 1, which
  // gives about -0.063.
  EXPECT_NEAR(first.errorMm, (22.717917312578653 - 22.71875) * 25.4, 1e-12);
  EXPECT_NEAR(first.errorCents, 1200 * std::log2(22.717917312578653 / 22.71875), 1e-9);
  EXPECT_LT(first.errorCents, 0);
}

// Converting 25.5 inches to millimetres gives 647.7 mm, and marks in whole millimetres.
TEST(FretPositionsTest, TheOutputUnitDecidesTheRounding) {
  WorkshopRequest request = Request(Configuration::Chromatic, 12, 25.5, 25.5F, MeasureUnit::Inches);
  // Only the output unit changes; the scale is still given in inches.
  request.outputUnit = MeasureUnit::Millimetres;
  const auto positions = FretPositionsOf(request);
  // 25.5 times 25.4 may differ from 647.7 in the last bits, so this allows a few units in the last
  // place.
  EXPECT_DOUBLE_EQ(positions[0].fromBridge, 647.7);
  EXPECT_EQ(positions[0].shown, "648");
  EXPECT_EQ(positions[12].shown, "324");
  EXPECT_DOUBLE_EQ(positions[12].fromBridgeMm, 323.85);
}

// The screen's line " 1 ... 22   23 / 32" read as a label and a mark: "1", "22 23/32".
std::pair<std::string, std::string> LabelAndMarkOf(const ScreenModel& screen, const ScreenPlace& place) {
  const int columnEnd = place.column < 45 ? 45 : 81;  // the second column of lines starts at 45
  std::string text = testing::TextAt(screen, place.row, place.column, columnEnd - place.column);
  const auto dots = text.find('.');
  std::string label = text.substr(0, dots);
  label.erase(0, label.find_first_not_of(' '));
  label.erase(label.find_last_not_of(' ') + 1);
  // Skips the whole run of leader dots from the first one. The search stops at the first other
  // character, so a decimal point inside the mark, as in 61.13, is kept.
  std::istringstream words(text.substr(text.find_first_not_of('.', dots)));
  std::string mark, word;
  // Puts a space between words except around a slash: 22, 23, /, 32 grow into '22', '22 23', '22
  // 23/' and '22 23/32', the form the positions use.
  while (words >> word)
    mark += (word == "/" || (!mark.empty() && mark.back() == '/') || mark.empty()) ? word : " " + word;
  return {label, mark};
}

struct ScreenCase {
  const char* name;
  Configuration configuration;
  int frets;
  float scale;  // a bare number: its unit is the screen's
};

class AgainstTheScreenTest : public ::testing::TestWithParam<ScreenCase> {};

// Every row's label and mark equal the full-screen table's for the same request.
TEST_P(AgainstTheScreenTest, TheMarksAndLabelsAreTheScreens) {
  const ScreenCase& c = GetParam();
  testing::ScriptedConsole scripted;
  // The unit is worked out from the bare number alone, here and in the request below, so both
  // sides read the scale alike.
  RunFretTable(scripted.console, {c.configuration, c.frets, c.scale, MeasureUnitOf(c.scale)});
  // The float is passed for the double as well, so both tables start from the very same number and
  // a difference in a mark cannot come from the scale.
  const auto positions = FretPositionsOf(Request(c.configuration, c.frets, c.scale, c.scale, MeasureUnitOf(c.scale)));
  // The loop indexes the positions by fret number, so the size must be right before it runs.
  ASSERT_EQ(positions.size(), static_cast<std::size_t>(c.frets) + 1);
  // For the nut only the mark is compared, not the label.
  EXPECT_EQ(LabelAndMarkOf(scripted.Screen(), RowPlace(0)).second, positions[0].shown);
  for (int fret = 1; fret <= c.frets; ++fret) {
    const auto [label, mark] = LabelAndMarkOf(scripted.Screen(), RowPlace(fret));
    EXPECT_EQ(positions[fret].label, label) << fret;
    EXPECT_EQ(positions[fret].shown, mark) << fret;
  }
}

// The long and short boards of each configuration are joined by boards of 40 frets and by scales
// in different units. 25.33333396911621 is the float nearest to 25 1/3, a scale that has no exact
// binary form.
INSTANTIATE_TEST_SUITE_P(
    Requests, AgainstTheScreenTest,
    ::testing::Values(ScreenCase{"DiatonicShort25Half", Configuration::Diatonic, 14, 25.5F},
                      ScreenCase{"DiatonicLong28", Configuration::Diatonic, 17, 28},
                      ScreenCase{"ModifiedLong25Half", Configuration::ModifiedDiatonic, 19, 25.5F},
                      ScreenCase{"Modified40Centimetres", Configuration::ModifiedDiatonic, 40, 64.77F},
                      ScreenCase{"Chromatic12Millimetres", Configuration::Chromatic, 12, 650},
                      ScreenCase{"Chromatic40Inches", Configuration::Chromatic, 40, 25.33333396911621F},
                      ScreenCase{"Diatonic40Millimetres", Configuration::Diatonic, 40, 1000}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(TableFormatsTest, CsvHasTheDocumentedHeaderAndOneLinePerRow) {
  const WorkshopRequest request = Request(Configuration::ModifiedDiatonic, 16, 25.5, 25.5F, MeasureUnit::Inches);
  const std::string csv = CsvOf(testing::DesignFor(request));
  EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
            "fret,label,semitones,from_bridge,from_nut,spacing,from_bridge_mm,from_nut_mm,shown,shown_value,error_mm,"
            "error_cents");
  // The nut's row has no distance from the nut and no spacing, and 25.5 in prints as 647.7 with no
  // stray digits. The line breaks on both sides make the pattern match a whole row.
  EXPECT_NE(csv.find("\r\n0,nut,0,25.5,0,0,647.7,0,25 1/2,25.5,0,0\r\n"), std::string::npos);
  // On the modified board the seventh fret is 6½, eleven semitones up.
  EXPECT_NE(csv.find("\r\n7,6½,11,"), std::string::npos);
}

struct NumberCase {
  const char* name;
  double value;
  // At most 12 decimals, with trailing zeros dropped.
  const char* exact;
  const char* fixed;  // to 2 decimals
};

class NumberTextTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberTextTest, NoBinaryNoiseAndNoNegativeZero) {
  EXPECT_EQ(ExactNumber(GetParam().value), GetParam().exact);
  EXPECT_EQ(FixedNumber(GetParam().value, 2), GetParam().fixed);
}

// 22.717917312578653 is cut to 12 decimals and ends in 579. -4e-14 vanishes at that length and
// must print as 0, and -0.0026 at two decimals must print as 0.00, both without the minus sign.
INSTANTIATE_TEST_SUITE_P(Numbers, NumberTextTest,
                         ::testing::Values(NumberCase{"Tenth", 0.1, "0.1", "0.10"},
                                           NumberCase{"CentimetresInMillimetres", 64.77 * 10, "647.7", "647.70"},
                                           NumberCase{"InchesInMillimetres", 25.5 * 25.4, "647.7", "647.70"},
                                           NumberCase{"HalfOfThat", 323.84999999999997, "323.85", "323.85"},
                                           NumberCase{"WithinATrillionth", 22.717917312578653, "22.717917312579",
                                                      "22.72"},
                                           NumberCase{"NegativeZero", -0.0, "0", "0.00"},
                                           NumberCase{"RoundsToZeroFromBelow", -0.0026, "-0.0026", "0.00"},
                                           NumberCase{"NoiseAroundZero", -4e-14, "0", "0.00"},
                                           NumberCase{"Negative", -0.30586322703436153, "-0.305863227034", "-0.31"}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(TableFormatsTest, TheShownValueIsTheDecimalOfTheMarkAndTheErrorsAreMeasuredFromIt) {
  const WorkshopRequest request = Request(Configuration::Chromatic, 24, 64.77, 64.77F, MeasureUnit::Centimetres);
  const auto positions = FretPositionsOf(request);
  EXPECT_EQ(positions[0].shown, "64.77");
  // Strict equality holds only if the mark's value comes from its decimal text or the double;
  // 64.77F widened to a double is a different number.
  EXPECT_EQ(positions[0].shownValue, 64.77);
  EXPECT_EQ(positions[0].errorMm, 0);
  EXPECT_EQ(positions[0].errorCents, 0);
  EXPECT_EQ(positions[1].shown, "61.13");
  EXPECT_EQ(positions[1].shownValue, 61.13);
  // Ten millimetres to the centimetre: the exact 61.1347 cm less the mark's 61.13 leaves about
  // 0.047 mm. The sign is positive because the mark falls short of the exact length.
  EXPECT_NEAR(positions[1].errorMm, (64.77 * std::exp2(-1 / 12.0) - 61.13) * 10, 1e-12);
}

}  // namespace TALVO_TEST_FILE
}  // namespace
}  // namespace talvo
