// The workshop command's option texts: the scale's forms and units, the fret counts and
// presets, and every refusal with its message.
#include "command/request_options.h"

#include <gtest/gtest.h>

#include "support/design_for.h"

#include <cfloat>

#include "support/request_texts.h"

namespace talvo {
namespace {
namespace TALVO_TEST_FILE {

// Checks how option texts become a request, working from single options up to whole requests.
// ScaleOption, FretsOption and TemplateOptionsOf are called directly, while the refusal tables go
// through RequestOf and compare the complete message. A last table takes requests that read well
// and fail, or pass, only when a design is made from them. The helpers Texts and Fanned supply
// otherwise valid texts, so that a row's own option is the one refused.
struct ScaleFormCase {
  const char* name;
  const char* text;
  double value;
  // The same length as a float, held apart from value because the two can differ: 64.77F widened
  // to double is not 64.77.
  float single;
  MeasureUnit unit;
};

class ScaleFormTest : public ::testing::TestWithParam<ScaleFormCase> {};

// The numbers are compared exactly, not within a tolerance, so a reading that is off by one
// rounding step fails.
TEST_P(ScaleFormTest, ReadsTheLengthAndItsUnit) {
  const auto scale = ScaleOption(GetParam().text);
  ASSERT_TRUE(scale) << scale.refusal().why;
  const GivenLength& length = *scale;
  EXPECT_EQ(length.value, GetParam().value);
  EXPECT_EQ(length.single, GetParam().single);
  EXPECT_EQ(length.unit, GetParam().unit);
  // The text is kept as typed, unit and all: 25-1/2in stays so and does not become 25.5in.
  EXPECT_EQ(length.text, GetParam().text);
}

// A bare number takes its unit from its size: 36 is still inches, 99.9 is centimetres and 100 is
// millimetres. The size is that of the whole sum, so 35 3/2 is 35 + 1.5 = 36.5 and falls to
// centimetres. A written unit wins over size, as 30cm shows. A fraction may follow a dash or a
// blank, and may be above one.
INSTANTIATE_TEST_SUITE_P(
    Forms, ScaleFormTest,
    ::testing::Values(ScaleFormCase{"Inches", "25.5in", 25.5, 25.5F, MeasureUnit::Inches},
                      ScaleFormCase{"InchSign", "25.5\"", 25.5, 25.5F, MeasureUnit::Inches},
                      ScaleFormCase{"DashFraction", "25-1/2in", 25.5, 25.5F, MeasureUnit::Inches},
                      ScaleFormCase{"BlankFraction", "25 1/2in", 25.5, 25.5F, MeasureUnit::Inches},
                      ScaleFormCase{"Centimetres", "64.77cm", 64.77, 64.77F, MeasureUnit::Centimetres},
                      ScaleFormCase{"Millimetres", "650mm", 650, 650, MeasureUnit::Millimetres},
                      ScaleFormCase{"SmallCentimetres", "30cm", 30, 30, MeasureUnit::Centimetres},
                      ScaleFormCase{"BareInches", "36", 36, 36, MeasureUnit::Inches},
                      ScaleFormCase{"BareCentimetres", "99.9", 99.9, 99.9F, MeasureUnit::Centimetres},
                      ScaleFormCase{"BareMillimetres", "100", 100, 100, MeasureUnit::Millimetres},
                      ScaleFormCase{"BareFraction", "35 3/2", 36.5, 36.5F, MeasureUnit::Centimetres},
                      ScaleFormCase{"Exponent", "6.5E2mm", 650, 650, MeasureUnit::Millimetres},
                      ScaleFormCase{"LeadingPoint", ".5in", 0.5, 0.5F, MeasureUnit::Inches}),
    [](const auto& test) { return std::string(test.param.name); });

// A request's texts with the outcome expected. Two fixtures share it: RequestRefusalTest compares
// message with the refusal of RequestOf, and PositionsRefusalTest with the verdict on the design,
// which can also be "accepted".
struct RefusalCase {
  const char* name;
  RequestTexts texts;
  const char* message;
};

class RequestRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RequestRefusalTest, NamesTheOptionAndWhatItTakes) {
  const auto request = RequestOf(GetParam().texts);
  // An accepted request has no refusal to read, so the test must end here rather than go on.
  ASSERT_FALSE(request);
  EXPECT_EQ(request.refusal().Message(), GetParam().message);
}

// Builds a request from the options most rows vary. An empty optional, written {} in the rows,
// means the option was not given, which differs from one given as an empty text. The default scale
// is valid, so it cannot be what is refused.
RequestTexts Texts(std::optional<std::string> config, std::optional<std::string> frets,
                   std::optional<std::string> units, std::string scale = "25.5in") {
  RequestTexts texts = Scale(std::move(scale));
  texts.configuration = std::move(config);
  texts.frets = std::move(frets);
  texts.units = std::move(units);
  return texts;
}

// The fret limits depend on the configuration: 1 to 240 when none is given, but 12 to 40 for d and
// m, so 41 is refused there. The large scales meet different limits. 1E39 is past the largest
// float, about 3.4E38, while 3E38 fits one and is refused for its length, even though its value in
// millimetres would not fit. 10001mm is 1 mm over the 10 m limit.
INSTANTIATE_TEST_SUITE_P(
    Refusals, RequestRefusalTest,
    ::testing::Values(
        RefusalCase{"UnknownConfiguration", Texts("banjo", {}, {}),
                    "--config: 'banjo' is not diatonic, modified or chromatic (or d, m, c)"},
        RefusalCase{"NoFrets", Texts({}, "0", {}), "--frets: 0 is outside 1 to 240"},
        RefusalCase{"TooManyFrets", Texts({}, "241", {}), "--frets: 241 is outside 1 to 240"},
        RefusalCase{"FortyOneFrets", Texts("d", "41", {}), "--frets: 41 is outside 12 to 40"},
        RefusalCase{"NotACount", Texts("m", "12x", {}),
                    "--frets: '12x' is not a number of frets: give 12 to 40, short or long"},
        RefusalCase{"ShortChromatic", Texts("c", "short", {}),
                    "--frets: 'short' is a dulcimer scale, for the diatonic and modified configurations only"},
        RefusalCase{"UnknownUnits", Texts({}, {}, "ft"), "--units: 'ft' is not in, cm or mm"},
        RefusalCase{"ZeroScale", Scale("0"),
                    "--scale: '0' is not above 0: give a length above 0 such as 25.5in, 25 1/2in, 64.77cm or 650mm"},
        RefusalCase{
            "NegativeScale", Scale("-25in"),
            "--scale: '-25in' is not above 0: give a length above 0 such as 25.5in, 25 1/2in, 64.77cm or 650mm"},
        RefusalCase{
            "NotANumber", Scale("long"),
            "--scale: 'long' is not a length: give a length above 0 such as 25.5in, 25 1/2in, 64.77cm or 650mm"},
        RefusalCase{"Infinite", Scale("inf"),
                    "--scale: 'inf' is not a length: give a length above 0 such as 25.5in, 25 1/2in, 64.77cm or 650mm"},
        RefusalCase{
            "UnknownUnit", Scale("25.5ft"),
            "--scale: '25.5ft' is not a length: give a length above 0 such as 25.5in, 25 1/2in, 64.77cm or 650mm"},
        RefusalCase{"ZeroDenominator", Scale("25 1/0in"), "--scale: '25 1/0' has a fraction with denominator 0"},
        RefusalCase{"PastTheSingle", Scale("1E39mm"), "--scale: '1E39' is past the range of the program's numbers"},
        RefusalCase{"PastTenMetres", Scale("10001mm"), "--scale: '10001mm' is longer than 10 m, the longest scale"},
        RefusalCase{"PastTenMetresInInches", Texts({}, {}, "mm", "3E38in"),
                    "--scale: '3E38in' is longer than 10 m, the longest scale"},
        RefusalCase{"Empty", Scale(""),
                    "--scale: '': give a length above 0 such as 25.5in, 25 1/2in, 64.77cm or 650mm"}),
    [](const auto& test) { return std::string(test.param.name); });

// Starts from a valid fan, 27in bass over 25.5in treble, and sets one more text through a pointer
// to member, so a row names the field it spoils. A null pointer gives the plain fan.
RequestTexts Fanned(std::optional<std::string> RequestTexts::*option = nullptr, std::string value = {}) {
  RequestTexts texts = With(Scale("25.5in"), &RequestTexts::bassScale, "27in");
  return option == nullptr ? texts : With(texts, option, std::move(value));
}

// Some limits change with the fan: one string is enough without it, but two are needed with it.
// 25.5in is 25.5 x 25.4 = 647.7 mm, so a bass of 647.7mm equals the treble although the units
// differ. 400in is 10160 mm, past 10 m. A 7 mm nut less two margins of 3.5 mm leaves 0. In the
// last row 207 mm is under the bass's 210 mm but over the treble's 200 mm, and that is enough to
// refuse.
INSTANTIATE_TEST_SUITE_P(
    OtherOptions, RequestRefusalTest,
    ::testing::Values(
        RefusalCase{"Labels", With(Texts("d", {}, {}), &RequestTexts::labels, "quarter"),
                    "--labels: 'quarter' is not half or plus"},
        RefusalCase{"DivisionsAndScala",
                    With(With(Scale("25in"), &RequestTexts::divisions, "19"), &RequestTexts::scala, "x.scl"),
                    "--divisions: give --divisions or --scala, not both"},
        RefusalCase{"FanWithoutBass", With(Scale("25in"), &RequestTexts::perpendicular, "7"),
                    "--perpendicular: fanned frets need --bass-scale or --scales"},
        RefusalCase{"NoStrings", With(Scale("25in"), &RequestTexts::strings, "0"),
                    "--strings: '0' is not a number of strings from 1 to 18"},
        RefusalCase{"BassPastTenMetres", With(Scale("25in"), &RequestTexts::bassScale, "400in"),
                    "--bass-scale: '400in' is longer than 10 m, the longest scale"},
        RefusalCase{"BassEqualToTreble", With(Scale("25.5in"), &RequestTexts::bassScale, "647.7mm"),
                    "--bass-scale: '647.7mm' is the treble's scale too: fanned frets need two scales"},
        RefusalCase{"Perpendicular", Fanned(&RequestTexts::perpendicular, "25"),
                    "--perpendicular: '25' is not a fret from 0 (the nut) to 24, such as 7.5, or bridge"},
        RefusalCase{"OneString", Fanned(&RequestTexts::strings, "1"),
                    "--strings: '1' is not a number of strings from 2 to 18"},
        RefusalCase{"HalfAString", Fanned(&RequestTexts::strings, "6.5"),
                    "--strings: '6.5' is not a number of strings from 2 to 18"},
        RefusalCase{"NegativeSpread", Fanned(&RequestTexts::stringSpread, "-1mm"),
                    "--string-spread: '-1mm' is not a length above 0 and up to 500 mm"},
        RefusalCase{"HugeSpread", Fanned(&RequestTexts::stringSpread, "1e38mm"),
                    "--string-spread: '1e38mm' is not a length above 0 and up to 500 mm"},
        RefusalCase{"NegativeNut", Fanned(&RequestTexts::nutWidth, "-1mm"),
                    "--nut-width: '-1mm' is not a length above 0 and up to 1000 mm"},
        RefusalCase{"NarrowNut", Fanned(&RequestTexts::nutWidth, "7mm"),
                    "--nut-width: 7.00 mm leaves the strings no spread inside margins of 3.50 mm and 3.50 mm"},
        RefusalCase{"BareNut", Fanned(&RequestTexts::nutWidth, "36"),
                    "--nut-width: '36' has no unit: give 36mm or 36in"},
        RefusalCase{"BareBridge", Fanned(&RequestTexts::bridgeSpacing, "2.1"),
                    "--bridge-spacing: '2.1' has no unit: give 2.1mm or 2.1in"},
        RefusalCase{
            "StringsAcrossTheirScale",
            With(With(Scale("200mm"), &RequestTexts::bassScale, "210mm"), &RequestTexts::bridgeSpacing, "450mm"),
            "--bridge-spacing: the outer strings would run 207.0 mm across the board, not less than their scale"}),
    [](const auto& test) { return std::string(test.param.name); });

class PositionsRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

// The request itself must be accepted first: these faults show only once fret positions are worked
// out from the scale and the count.
TEST_P(PositionsRefusalTest, NoFretAtTheBridge) {
  const auto request = RequestOf(GetParam().texts);
  ASSERT_TRUE(request) << request.refusal().Message();
  EXPECT_EQ(testing::DesignVerdict(*request), GetParam().message);
}

// On a 1 mm scale fret 13 leaves about 1 / 2^(13/12) = 0.47 mm to the bridge, which rounds to 0.
// With five divisions on 10 mm, fret 21 leaves about 0.54 mm and passes, while fret 22 leaves
// about 0.47 mm. At 1in, fret 40 still leaves about 0.1 in, so the same count is accepted.
INSTANTIATE_TEST_SUITE_P(
    Positions, PositionsRefusalTest,
    ::testing::Values(
        RefusalCase{"MarksRoundedToTheBridge", Texts({}, "40", {}, "1mm"),
                    "--frets: fret 13 would stand at the bridge or past it (its mark is 0 mm from it)"},
        RefusalCase{"FiveDivisionsOnAShortScale", With(Texts({}, "40", {}, "10mm"), &RequestTexts::divisions, "5"),
                    "--divisions: fret 22 would stand at the bridge or past it (its mark is 0 mm from it)"},
        RefusalCase{"AnOrdinaryBoard", Texts({}, "40", {}, "1in"), "accepted"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(TemplateOptionsTest, LengthsCarryTheirUnitsAndTheCorrectionMayBeADivision) {
  // TemplateOptionsOf needs a finished design beside the texts, so one is made from an ordinary
  // scale and used for all the calls below.
  const Design design = testing::DesignFor(*(RequestOf(Scale("25.5in"))));
  TemplateTexts bare;
  bare.kerf = "0.6";
  EXPECT_EQ(TemplateOptionsOf(bare, design).refusal().Message(), "--kerf: '0.6' has no unit: give 0.6mm or 0.6in");
  TemplateTexts given;
  given.kerf = "0.023in";
  given.width = "2.25in";
  given.correction = "100/98.2";
  const auto options = *(TemplateOptionsOf(given, design));
  // Lengths come out in millimetres: 0.023 x 25.4 = 0.5842 and 2.25 x 25.4 = 57.15. The single
  // correction, 100/98.2 or about 1.018, serves both directions.
  EXPECT_DOUBLE_EQ(options.kerf.Mm(), 0.5842);
  EXPECT_DOUBLE_EQ(options.stripWidth.Mm(), 57.15);
  EXPECT_DOUBLE_EQ(options.correction.across, 100 / 98.2);
  EXPECT_DOUBLE_EQ(options.correction.along, 100 / 98.2);
  given.correction = "150/148.5,1.02";  // across and along the paper
  const auto both = *(TemplateOptionsOf(given, design));
  EXPECT_DOUBLE_EQ(both.correction.across, 150 / 148.5);
  EXPECT_DOUBLE_EQ(both.correction.along, 1.02);
  // Each pair is the text given and the part the refusal quotes. With two factors just the faulty
  // one is quoted: 1.2 is over 1.1 while 1.02 is fine, and "1," has an empty second part. The kerf
  // and width set earlier stay valid, so the correction alone is refused.
  for (const auto& [text, part] : {std::pair{"100/0", "100/0"}, std::pair{"1.02,1.2", "1.2"}, std::pair{"1,", ""}}) {
    given.correction = text;
    EXPECT_EQ(TemplateOptionsOf(given, design).refusal().Message(),
              std::string("--correction: '") + part +
                  "' is not a factor from 0.9 to 1.1: the bar's length over what it measures, such as 100/98.2");
  }
}

TEST(FretsOptionTest, DefaultsAndPresetsFollowTheConfiguration) {
  // Reads the count straight through the result, so it may be called only with texts that
  // FretsOption accepts.
  const auto count = [](std::optional<std::string_view> text, Configuration configuration) {
    return FretsOption(text, configuration)->count;
  };
  // With no text the count comes from the configuration, and "short" also means a different count
  // in each: 14 frets for diatonic, 16 for modified. A plain number is taken as it is, both ends
  // of 12 to 40 included.
  EXPECT_EQ(count(std::nullopt, Configuration::Chromatic), 24);
  EXPECT_EQ(count(std::nullopt, Configuration::Diatonic), 17);
  EXPECT_EQ(count(std::nullopt, Configuration::ModifiedDiatonic), 19);
  EXPECT_EQ(count("short", Configuration::Diatonic), 14);
  EXPECT_EQ(count("short", Configuration::ModifiedDiatonic), 16);
  EXPECT_EQ(count("12", Configuration::Chromatic), 12);
  EXPECT_EQ(count("40", Configuration::ModifiedDiatonic), 40);
}

TEST(RequestOfTest, TheOutputUnitIsTheScalesUnlessTheUnitsSayOtherwise) {
  const auto request = *(RequestOf(Texts("d", "short", {}, "64.77cm")));
  EXPECT_EQ(request.configuration, Configuration::Diatonic);
  EXPECT_EQ(request.fretCount, 14);
  EXPECT_EQ(request.outputUnit, MeasureUnit::Centimetres);
  // Asking for millimetres changes the output unit alone. The scale keeps the inches it was given
  // in, and ScaleInOutputUnit converts on demand: 25.5 x 25.4 = 647.7.
  const auto converted = *(RequestOf(Texts({}, {}, "mm")));
  EXPECT_EQ(converted.scale.unit, MeasureUnit::Inches);
  EXPECT_EQ(converted.outputUnit, MeasureUnit::Millimetres);
  EXPECT_DOUBLE_EQ(ScaleInOutputUnit(converted), 647.7);
}

}  // namespace TALVO_TEST_FILE
}  // namespace
}  // namespace talvo
