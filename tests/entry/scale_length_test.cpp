// The scale length entry: which questions are asked, where, and the length and unit.
#include "entry/scale_length.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "support/screen_picture.h"
#include "support/scripted_console.h"

namespace talvo {
namespace {
namespace TALVO_TEST_FILE {

using testing::Join;
using testing::RowText;
using testing::Typed;

// Each case types a list of answers into the scale length entry and checks the length it stores,
// the unit that length implies and how many questions were asked. Answers turns the texts into
// keys, and ScaleRun plays them and keeps both the console and the state for the checks. The plain
// tests below use the same run to check rows, colours and refused answers.
struct ScaleCase {
  const char* name;
  std::vector<std::string> answers;
  float length;
  MeasureUnit unit;
  int questionsAsked;
};

class ScaleLengthTest : public ::testing::TestWithParam<ScaleCase> {};

// Joins the keys of all the answers in order; an empty answer still has its Enter.
std::vector<std::string> Answers(const std::vector<std::string>& answers) {
  std::vector<std::string> keys;
  for (const auto& answer : answers) keys = Join({keys, Typed(answer)});
  return keys;
}

// The entry run on the answers typed, each ended with Enter.
struct ScaleRun {
  // The entry runs in the body, when both members below have been built.
  explicit ScaleRun(const std::vector<std::string>& answers) : scripted(Answers(answers)) {
    EnterScaleLength(scripted.console, state);
  }
  const ScreenModel& Screen() const { return scripted.Screen(); }
  testing::ScriptedConsole scripted;
  RequestState state;
};

TEST_P(ScaleLengthTest, GivesTheLengthAndUnit) {
  const ScaleCase& c = GetParam();
  ScaleRun run(c.answers);
  // Compared exactly, so an expected length must be the very single the entry computes: 25 1/3 is
  // written as 25.33333396911621F.
  EXPECT_EQ(run.state.scaleLength, c.length);
  EXPECT_EQ(MeasureUnitOf(run.state.scaleLength), c.unit);
  // Counts the rows that hold text, which works only while no answer is refused: 37 leaves rows 12
  // and 13 blank and counts as 1.
  const int asked = 1 + (RowText(run.Screen(), 12).empty() ? 0 : 1) + (RowText(run.Screen(), 13).empty() ? 0 : 1);
  EXPECT_EQ(asked, c.questionsAsked);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, ScaleLengthTest,
    ::testing::Values(ScaleCase{"NotWhole", {"25.5"}, 25.5F, MeasureUnit::Inches, 1},
                      ScaleCase{"WholeWithHalf", {"25", "1", "2"}, 25.5F, MeasureUnit::Inches, 3},
                      ScaleCase{"NoNumerator", {"25", "0"}, 25, MeasureUnit::Inches, 2},
                      ScaleCase{"EmptyNumerator", {"25", ""}, 25, MeasureUnit::Inches, 2},
                      ScaleCase{"ThirtySix", {"36", "0"}, 36, MeasureUnit::Inches, 2},
                      ScaleCase{"ThirtySixAndAHalfIsCentimetres", {"36", "1", "2"}, 36.5F, MeasureUnit::Centimetres, 3},
                      ScaleCase{"ThirtyFiveAndThreeHalves", {"35", "3", "2"}, 36.5F, MeasureUnit::Centimetres, 3},
                      ScaleCase{"CentimetresTyped", {"36.5"}, 36.5F, MeasureUnit::Centimetres, 1},
                      ScaleCase{"ThirtySeven", {"37"}, 37, MeasureUnit::Centimetres, 1},
                      ScaleCase{"NinetyNinePointNine", {"99.9"}, 99.9F, MeasureUnit::Centimetres, 1},
                      ScaleCase{"Hundred", {"100"}, 100, MeasureUnit::Millimetres, 1},
                      ScaleCase{"SixHundredFifty", {"650"}, 650, MeasureUnit::Millimetres, 1},
                      ScaleCase{"Thousand", {"1000"}, 1000, MeasureUnit::Millimetres, 1},
                      ScaleCase{"Zero", {"0", "0"}, 0, MeasureUnit::Inches, 2},
                      ScaleCase{"NegativeWhole", {"-5", "0"}, -5, MeasureUnit::Inches, 2},
                      ScaleCase{"RoundsToWhole", {"24.99999999", "0"}, 25, MeasureUnit::Inches, 2},
                      ScaleCase{"DecimalNumerator", {"25", "1.5", "3"}, 25.5F, MeasureUnit::Inches, 3},
                      ScaleCase{"NegativeDenominator", {"25", "1", "-4"}, 24.75F, MeasureUnit::Inches, 3},
                      ScaleCase{"OneThird", {"25", "1", "3"}, 25.33333396911621F, MeasureUnit::Inches, 3}),
    [](const ::testing::TestParamInfo<ScaleCase>& test) { return std::string(test.param.name); });

// The indents differ so that all three answers start in column 49: 38 + 10, 37 + 11 and 35 + 13
// cells come before them.
TEST(ScaleLengthTest, QuestionsStandAtTheirPlacesInBrown) {
  ScaleRun run({"25", "1", "2"});
  const ScreenModel& screen = run.Screen();
  EXPECT_EQ(RowText(screen, 11), std::string(38, ' ') + "SCALE   ? 25");
  EXPECT_EQ(RowText(screen, 12), std::string(37, ' ') + "Numerator? 1");
  EXPECT_EQ(RowText(screen, 13), std::string(35, ' ') + "Denominator? 2");
  for (const int row : {11, 12, 13}) EXPECT_TRUE(testing::AllInColour(screen, row, 1, 80, 6)) << row;
  EXPECT_EQ(run.scripted.display.snapshots.front().cursorColumn, 49);
}

TEST(ScaleLengthTest, ADenominatorOfZeroIsAskedAgainBelow) {
  ScaleRun run({"25", "1", "0", "2"});
  EXPECT_EQ(run.state.scaleLength, 25.5F);
  const ScreenModel& screen = run.Screen();
  EXPECT_EQ(RowText(screen, 14), "");
  EXPECT_EQ(RowText(screen, 15), "Division by zero");
  EXPECT_EQ(RowText(screen, 16), std::string(35, ' ') + "Denominator? 2");
  for (const int row : {15, 16}) EXPECT_TRUE(testing::AllInColour(screen, row, 1, 80, 6)) << row;
}

// 1E38 / 1E-10 is 1E48, past the largest single of about 3.4E38. Each refusal asks for the
// denominator alone, three rows further down: 13, 16, then 19.
TEST(ScaleLengthTest, AFractionBeyondTheSingleRangeIsAnOverflowAndAskedAgain) {
  ScaleRun run({"25", "1E38", "1E-10", "0", "4"});
  EXPECT_EQ(run.state.scaleLength, 25 + 1E38F / 4);
  const ScreenModel& screen = run.Screen();
  EXPECT_EQ(RowText(screen, 15), "Overflow");
  EXPECT_TRUE(testing::AllInColour(screen, 15, 1, 80, 6));
  EXPECT_EQ(RowText(screen, 16), std::string(35, ' ') + "Denominator? 0");
  EXPECT_EQ(RowText(screen, 18), "Division by zero");
  EXPECT_EQ(RowText(screen, 19), std::string(35, ' ') + "Denominator? 4");
}

// The refused abc puts its message on row 13 and the new prompt on row 14. The later questions
// still go to rows 12 and 13, so the denominator shares its row with the message, which ends at
// column 15, well before column 36.
TEST(ScaleLengthTest, LaterQuestionsKeepTheirRowsAfterARefusedAnswer) {
  ScaleRun run({"abc", "25", "1", "2"});
  EXPECT_EQ(run.state.scaleLength, 25.5F);
  EXPECT_EQ(RowText(run.Screen(), 12), std::string(37, ' ') + "Numerator? 1");
  EXPECT_EQ(RowText(run.Screen(), 13), "Redo from start" + std::string(20, ' ') + "Denominator? 2");
  EXPECT_EQ(RowText(run.Screen(), 14), "? 25");
}

// A sum is taken as the nearest single up to half a unit in the last place above the
// largest single, and refused from there on.
}  // namespace TALVO_TEST_FILE
}  // namespace
}  // namespace talvo
