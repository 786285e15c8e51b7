// Reading a typed line as a number, the line editor's keys, and the refusals' rows.
#include "console/line_input.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "support/scripted_console.h"
#include "support/screen_picture.h"

namespace talvo {
namespace {

using testing::ExtendedKey;
using testing::Join;
using testing::RowText;
using testing::ScriptedConsole;
using testing::Typed;
using Kind = NumberReading::Kind;

struct ReadingCase {
  std::string line;
  Kind kind;
  float value;
};

class ReadNumberLineTest : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(ReadNumberLineTest, ReadsTheLine) {
  const NumberReading reading = ReadNumberLine(GetParam().line);
  EXPECT_EQ(reading.kind, GetParam().kind) << GetParam().line;
  if (GetParam().kind == Kind::Number) {
    EXPECT_EQ(reading.value, GetParam().value) << GetParam().line;
  }
}

INSTANTIATE_TEST_SUITE_P(Numbers, ReadNumberLineTest, ::testing::Values(
    ReadingCase{"25.5", Kind::Number, 25.5F}, ReadingCase{"", Kind::Number, 0},
    ReadingCase{"   ", Kind::Number, 0}, ReadingCase{" 2 5 ", Kind::Number, 25},
    ReadingCase{"\t2\t5", Kind::Number, 25}, ReadingCase{"-4", Kind::Number, -4},
    ReadingCase{"+4", Kind::Number, 4}, ReadingCase{"1E2", Kind::Number, 100},
    ReadingCase{"1d2", Kind::Number, 100}, ReadingCase{"1D+2", Kind::Number, 100},
    ReadingCase{"25e-1", Kind::Number, 2.5F}, ReadingCase{".5", Kind::Number, 0.5F},
    ReadingCase{"25.", Kind::Number, 25}, ReadingCase{"24.99999999", Kind::Number, 25},
    ReadingCase{"0.1", Kind::Number, 0.1F}, ReadingCase{"64.775", Kind::Number, 64.775F},
    ReadingCase{"1E-999999999", Kind::Number, 0}, ReadingCase{"3.4028235E38", Kind::Number, FLT_MAX},
    ReadingCase{"1.4E-45", Kind::Number, FLT_TRUE_MIN},
    ReadingCase{"0." + std::string(200, '0') + "1E201", Kind::Number, 1},
    ReadingCase{std::string(100, '0') + "7", Kind::Number, 7}));

INSTANTIATE_TEST_SUITE_P(Refusals, ReadNumberLineTest, ::testing::Values(
    ReadingCase{"abc", Kind::NotANumber, 0}, ReadingCase{"12abc", Kind::NotANumber, 0},
    ReadingCase{"3,5", Kind::NotANumber, 0}, ReadingCase{"1.2.3", Kind::NotANumber, 0},
    ReadingCase{".", Kind::NotANumber, 0}, ReadingCase{"-", Kind::NotANumber, 0},
    ReadingCase{"1E", Kind::NotANumber, 0}, ReadingCase{"E5", Kind::NotANumber, 0},
    ReadingCase{"--5", Kind::NotANumber, 0}, ReadingCase{"&H1F", Kind::NotANumber, 0},
    ReadingCase{"25!", Kind::NotANumber, 0}, ReadingCase{"1E2E3", Kind::NotANumber, 0},
    ReadingCase{"1E39", Kind::Overflow, 0}, ReadingCase{"-1E39", Kind::Overflow, 0},
    ReadingCase{"3.5E38", Kind::Overflow, 0}, ReadingCase{"1E999999999", Kind::Overflow, 0},
    ReadingCase{"1E" + std::string(250, '9'), Kind::Overflow, 0},
    ReadingCase{std::string(60, '9'), Kind::Overflow, 0}));

// Runs InputNumber at row 11, column 47, as the scale length question does.
struct LineInputRun {
  explicit LineInputRun(std::vector<std::string> keys) : scripted(std::move(keys)) {
    scripted.console.MoveCursor(11, 47);
    value = InputNumber(scripted.console);
  }
  const ScreenModel& Screen() const { return scripted.Screen(); }
  ScriptedConsole scripted;
  float value = 0;
};

TEST(InputNumberTest, PromptAnswerAndLineEnd) {
  LineInputRun run(Typed("25.5"));
  EXPECT_EQ(run.value, 25.5F);
  EXPECT_EQ(testing::TextAt(run.Screen(), 11, 47, 6), "? 25.5");
  EXPECT_EQ(run.scripted.console.CursorRow(), 12);
  EXPECT_EQ(run.scripted.console.CursorColumn(), 1);
  EXPECT_EQ(run.Screen().cursorShape, CursorShape::Hidden);
}

TEST(InputNumberTest, TheCursorIsAnUnderlineWhileTypingAndABlockInInsertMode) {
  LineInputRun run(Join({Typed("2", false), {ExtendedKey(82)}, Typed("5")}));
  const auto& waits = run.scripted.display.snapshots;
  ASSERT_EQ(waits.size(), 4U);
  EXPECT_EQ(waits[0].cursorShape, CursorShape::Underline);
  EXPECT_EQ(waits[1].cursorColumn, 50);
  EXPECT_EQ(waits[2].cursorShape, CursorShape::Block);
}

TEST(InputNumberTest, ANotNumberIsRefusedTwoRowsBelowAndAskedAgain) {
  LineInputRun run(Join({Typed("12abc"), Typed("7")}));
  EXPECT_EQ(run.value, 7);
  EXPECT_EQ(RowText(run.Screen(), 11), std::string(46, ' ') + "? 12abc");
  EXPECT_EQ(RowText(run.Screen(), 12), "");
  EXPECT_EQ(RowText(run.Screen(), 13), "Redo from start");
  EXPECT_EQ(RowText(run.Screen(), 14), "? 7");
}

TEST(InputNumberTest, OverflowIsShownBeforeRedo) {
  LineInputRun run(Join({Typed("1E39"), Typed("1")}));
  EXPECT_EQ(RowText(run.Screen(), 12), "");
  EXPECT_EQ(RowText(run.Screen(), 13), "Overflow");
  EXPECT_EQ(RowText(run.Screen(), 14), "Redo from start");
  EXPECT_EQ(RowText(run.Screen(), 15), "? 1");
}

TEST(InputNumberTest, TenWrongAnswersScrollTheScreenAndTheNextAnswerIsTaken) {
  std::vector<std::string> keys;
  for (int i = 0; i < 10; ++i) keys = Join({keys, Typed("x" + std::to_string(i))});
  LineInputRun run(Join({keys, Typed("36")}));
  EXPECT_EQ(run.value, 36);
  // Prompts at rows 11, 14, 17, 20, 23; then every line end scrolls.
  EXPECT_EQ(RowText(run.Screen(), 24), "");
  EXPECT_EQ(RowText(run.Screen(), 23), "? 36");
  EXPECT_EQ(RowText(run.Screen(), 22), "Redo from start");
  EXPECT_EQ(RowText(run.Screen(), 21), "");
  EXPECT_EQ(RowText(run.Screen(), 20), "? x9");
  EXPECT_EQ(RowText(run.Screen(), 2), "? x3");
}

TEST(InputNumberTest, TheWrongAnswerTextStaysInTheColourInForce) {
  ScriptedConsole scripted(Join({Typed("a"), Typed("1")}));
  scripted.console.SetTextColour(6);
  InputNumber(scripted.console);
  EXPECT_TRUE(testing::AllInColour(scripted.Screen(), 1, 1, 3, 6));
  EXPECT_TRUE(testing::AllInColour(scripted.Screen(), 3, 1, 15, 6));
}

struct EditCase {
  const char* name;
  std::vector<std::string> keys;  // Enter follows
  std::string shown;              // the line on the screen after the prompt
  float value;
};

class EditingKeysTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditingKeysTest, EditsTheLine) {
  LineInputRun run(Join({GetParam().keys, {"\r"}}));
  EXPECT_EQ(RowText(run.Screen(), 11), std::string(46, ' ') + "? " + GetParam().shown);
  EXPECT_EQ(run.value, GetParam().value);
}

const std::string kLeft = ExtendedKey(75), kRight = ExtendedKey(77), kHome = ExtendedKey(71), kEnd = ExtendedKey(79),
                  kDelete = ExtendedKey(83), kInsert = ExtendedKey(82), kCtrlLeft = ExtendedKey(115),
                  kCtrlRight = ExtendedKey(116), kCtrlEnd = ExtendedKey(117);

INSTANTIATE_TEST_SUITE_P(
    Keys, EditingKeysTest,
    ::testing::Values(
        EditCase{"BackspaceAtStartDeletesUnderCursor", {"2", "5", kHome, "\x08"}, "5", 5},
        EditCase{"BackspaceDeletesLeft", {"2", "5", "\x08", "6"}, "26", 26},
        EditCase{"RightAtEndAddsABlank", {"2", "5", kRight}, "25", 25},
        EditCase{"OvertypeReplaces", {"2", "5", kLeft, "7"}, "27", 27},
        EditCase{"InsertInserts", {"2", "5", kLeft, kInsert, "7"}, "275", 275},
        EditCase{"InsertTogglesBack", {"2", "5", kHome, kInsert, kInsert, "9"}, "95", 95},
        EditCase{"LeftAtStartStays", {"5", kHome, kLeft, kInsert, "1"}, "15", 15},
        EditCase{"DeleteUnderCursor", {"1", "2", "3", kHome, kDelete}, "23", 23},
        EditCase{"DeleteAtEndDoesNothing", {"1", "2", kDelete}, "12", 12},
        EditCase{"EndGoesToEnd", {"1", "2", kHome, kEnd, "3"}, "123", 123},
        EditCase{"CtrlEndErasesToEnd", {"1", "2", "3", "4", kLeft, kLeft, kCtrlEnd}, "12", 12},
        EditCase{"EscapeErasesTheLine", {"9", "9", "\x1b", "4"}, "4", 4},
        EditCase{"CtrlLeftToPreviousWord", {"1", "2", " ", "3", "4", kCtrlLeft, kInsert, "5"}, "12 534", 12534},
        EditCase{"CtrlLeftTwice", {"1", "2", " ", "3", "4", kCtrlLeft, kCtrlLeft, kInsert, "5"}, "512 34", 51234},
        EditCase{"CtrlRightToNextWord", {"1", "2", " ", "3", kHome, kCtrlRight, "9"}, "12 9", 129},
        EditCase{"TabToTheNextEighth", {"1", "\t", "2"}, "1       2", 12},
        EditCase{"FunctionKeysDoNothing", {"1", ExtendedKey(59), ExtendedKey(134), "2"}, "12", 12},
        EditCase{"UpRingsAndChangesNothing", {"1", ExtendedKey(72), "\x03", "2"}, "12", 12}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

TEST(InputNumberTest, KeysThatDoNothingElseSoundTheBell) {
  LineInputRun run({"1", ExtendedKey(72), "\x03", ExtendedKey(16), ExtendedKey(59), "\r"});
  EXPECT_EQ(run.scripted.display.bells, 3);
}

TEST(InputNumberTest, TheLineHoldsAtMost255Characters) {
  std::vector<std::string> keys(260, "1");
  LineInputRun run(Join({keys, {"\r"}, Typed("2")}));
  EXPECT_EQ(run.scripted.display.bells, 5);
  EXPECT_EQ(run.value, 2);  // 255 ones overflow a single
}

TEST(InputNumberTest, ALongLineGoesOnAtColumnOneAndTheLineEndsBelowIt) {
  LineInputRun run(Typed(std::string(40, '0') + "8"));
  EXPECT_EQ(run.value, 8);
  EXPECT_EQ(RowText(run.Screen(), 11), std::string(46, ' ') + "? " + std::string(32, '0'));
  EXPECT_EQ(RowText(run.Screen(), 12), "00000000" "8");
  EXPECT_EQ(run.scripted.console.CursorRow(), 13);
}

TEST(InputNumberTest, ALineFillingItsRowExactlyEndsOnTheRowBelow) {
  LineInputRun run(Typed(std::string(31, '0') + "8"));
  EXPECT_EQ(run.value, 8);
  EXPECT_EQ(run.scripted.console.CursorRow(), 12);
  EXPECT_EQ(RowText(run.Screen(), 12), "");
}

TEST(InputNumberTest, ALineWrappingOnRow24ScrollsAndStaysWhole) {
  ScriptedConsole scripted(Typed(std::string(90, '0') + "3"));
  scripted.console.MoveCursor(24, 1);
  scripted.console.PrintText("x");
  EXPECT_EQ(InputNumber(scripted.console), 3);
  EXPECT_EQ(RowText(scripted.Screen(), 22), "x? " + std::string(77, '0'));
  EXPECT_EQ(RowText(scripted.Screen(), 23), std::string(13, '0') + "3");
  EXPECT_EQ(scripted.console.CursorRow(), 24);
}

TEST(InputNumberTest, EditingAWrappedLineRedrawsItInPlace) {
  const std::vector<std::string> keys = Join({Typed(std::string(40, '1'), false), {kHome, kDelete, kDelete, "\r"}});
  LineInputRun run(keys);
  EXPECT_EQ(RowText(run.Screen(), 11), std::string(46, ' ') + "? " + std::string(32, '1'));
  EXPECT_EQ(RowText(run.Screen(), 12), std::string(6, '1'));
}

}  // namespace
}  // namespace talvo
