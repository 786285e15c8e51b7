// The typed line on the screen: the editing keys, the refusals' rows, wrapping and scrolling.
#include "console/line_input.h"

#include <gtest/gtest.h>

#include "support/editing_keys.h"
#include "support/screen_picture.h"
#include "support/scripted_console.h"

namespace talvo {
namespace {
namespace TALVO_TEST_FILE {

using testing::Join;
using testing::RowText;
using testing::ScriptedConsole;
using testing::Typed;

// Runs InputNumber at row 11, column 47, as the scale length question does.
struct LineInputRun {
  // The whole dialogue runs inside the constructor, so the key list must end with an answer that
  // is accepted. Afterwards a test only looks at the value and the screen left behind.
  explicit LineInputRun(std::vector<std::string> keys) : scripted(std::move(keys)) {
    scripted.console.MoveCursor(11, 47);
    value = InputNumber(scripted.console);
  }
  const ScreenModel& Screen() const { return scripted.Screen(); }
  ScriptedConsole scripted;
  float value = 0;
};

// The prompt takes columns 47 and 48, so the answer starts at column 49. Enter then leaves the
// cursor at the start of the next row and hides it again.
TEST(InputNumberTest, PromptAnswerAndLineEnd) {
  LineInputRun run(Typed("25.5"));
  EXPECT_EQ(run.value, 25.5F);
  EXPECT_EQ(testing::TextAt(run.Screen(), 11, 47, 6), "? 25.5");
  EXPECT_EQ(run.scripted.console.CursorRow(), 12);
  EXPECT_EQ(run.scripted.console.CursorColumn(), 1);
  EXPECT_EQ(run.Screen().cursorShape, CursorShape::Hidden);
}

TEST(InputNumberTest, TheCursorIsAnUnderlineWhileTypingAndABlockInInsertMode) {
  // Typed adds Enter unless its second argument is false, so the keys here are "2", Insert, "5"
  // and Enter.
  LineInputRun run(Join({Typed("2", false), {ExtendedKey(scan::kInsert)}, Typed("5")}));
  const auto& waits = run.scripted.display.snapshots;
  // One snapshot is taken for each key waited for. The check is an ASSERT because the lines below
  // index into the list.
  ASSERT_EQ(waits.size(), 4U);
  EXPECT_EQ(waits[0].cursorShape, CursorShape::Underline);
  // After "2" the cursor stands at 47 + 2 + 1 = 50, behind the two columns of the prompt and one
  // digit.
  EXPECT_EQ(waits[1].cursorColumn, 50);
  // The third wait follows the Insert key, so the new shape must show before anything else is
  // typed.
  EXPECT_EQ(waits[2].cursorShape, CursorShape::Block);
}

// A refused answer leaves a blank row, then its message (Overflow first for a number
// past the single's range), then the prompt again.
struct RefusalCase {
  const char* name;
  std::string answer;
  std::vector<std::string> rowsBelow;  // rows 12 on
};

class RefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, IsShownBelowTheAnswerAndAskedAgain) {
  // The second answer is always good. It ends the dialogue and proves that the question was asked
  // again.
  LineInputRun run(Join({Typed(GetParam().answer), Typed("7")}));
  EXPECT_EQ(run.value, 7);
  EXPECT_EQ(RowText(run.Screen(), 11), std::string(46, ' ') + "? " + GetParam().answer);
  // Three expected rows are compared with screen rows 12 to 14, and four with rows 12 to 15.
  EXPECT_EQ(testing::Picture(run.Screen(), 12, 11 + static_cast<int>(GetParam().rowsBelow.size())),
            GetParam().rowsBelow);
}

// 1E39 is a well-formed number, but the largest single is about 3.4E38, so it gets both messages;
// "12abc" is no number and gets only the second.
INSTANTIATE_TEST_SUITE_P(Answers, RefusalTest,
                         ::testing::Values(RefusalCase{"NotANumber", "12abc", {"", "Redo from start", "? 7"}},
                                           RefusalCase{"Overflow", "1E39", {"", "Overflow", "Redo from start", "? 7"}}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(InputNumberTest, TenWrongAnswersScrollTheScreenAndTheNextAnswerIsTaken) {
  std::vector<std::string> keys;
  // The answers x0 to x9 all differ, so the rows checked below show which ones have scrolled away.
  for (int i = 0; i < 10; ++i) keys = Join({keys, Typed("x" + std::to_string(i))});
  LineInputRun run(Join({keys, Typed("36")}));
  EXPECT_EQ(run.value, 36);
  // Prompts at rows 11, 14, 17, 20, 23; then every line end scrolls.
  EXPECT_EQ(RowText(run.Screen(), 24), "");
  // Enter after "36" on row 24 scrolled once more, which moved the answer up to row 23 and left
  // row 24 blank.
  EXPECT_EQ(RowText(run.Screen(), 23), "? 36");
  EXPECT_EQ(RowText(run.Screen(), 22), "Redo from start");
  EXPECT_EQ(RowText(run.Screen(), 21), "");
  EXPECT_EQ(RowText(run.Screen(), 20), "? x9");
  // Each refused answer takes three rows: itself, a blank row and the message. With x9 on row 20,
  // x3 is six answers earlier, at 20 - 6 * 3 = 2.
  EXPECT_EQ(RowText(run.Screen(), 2), "? x3");
}

TEST(InputNumberTest, TheWrongAnswerTextStaysInTheColourInForce) {
  ScriptedConsole scripted(Join({Typed("a"), Typed("1")}));
  scripted.console.SetTextColour(6);
  InputNumber(scripted.console);
  // No cursor move comes first, so the prompt is on row 1 and "? a" is three characters long. The
  // message is on row 3 with its 15 characters.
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
  // Enter is added here, so the cases list only the editing keys.
  LineInputRun run(Join({GetParam().keys, {"\r"}}));
  // RowText leaves out blanks at the end of a row, so the blank added by RightAtEndAddsABlank
  // cannot be seen here; LineBufferTest checks that through the length.
  EXPECT_EQ(RowText(run.Screen(), 11), std::string(46, ' ') + "? " + GetParam().shown);
  // Blanks inside the line do not count in the number: "12 534" reads as 12534.
  EXPECT_EQ(run.value, GetParam().value);
}

using testing::kCtrlEnd, testing::kCtrlLeft, testing::kCtrlRight, testing::kDelete, testing::kEnd, testing::kHome,
    testing::kInsert, testing::kLeft, testing::kRight;

// Many cases type a digit after moving, because its place in the line shows where the cursor was.
// In CtrlLeftToPreviousWord the cursor goes from 5 to 3, so the inserted 5 lands before "34". Tab
// counts from the start of the line and not from the screen's column: after "1" it adds seven
// blanks, and the "2" stands at position 8.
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
        EditCase{"FunctionKeysDoNothing", {"1", ExtendedKey(scan::kF1), ExtendedKey(scan::kF12), "2"}, "12", 12},
        EditCase{"UpRingsAndChangesNothing", {"1", ExtendedKey(scan::kUp), "\x03", "2"}, "12", 12}),
    [](const ::testing::TestParamInfo<EditCase>& test) { return std::string(test.param.name); });

// Up, Ctrl+C and Alt+Q ring, which makes three; F1 stays silent.
TEST(InputNumberTest, KeysThatDoNothingElseSoundTheBell) {
  LineInputRun run({"1", ExtendedKey(scan::kUp), "\x03", ExtendedKey(scan::kAltQ), ExtendedKey(scan::kF1), "\r"});
  EXPECT_EQ(run.scripted.display.bells, 3);
}

TEST(InputNumberTest, TheLineHoldsAtMost255Characters) {
  std::vector<std::string> keys(260, "1");
  // The first 255 keys fill the line and the other five ring. The full line is then refused as a
  // number, so a second answer is needed to end the dialogue.
  LineInputRun run(Join({keys, {"\r"}, Typed("2")}));
  EXPECT_EQ(run.scripted.display.bells, 5);
  EXPECT_EQ(run.value, 2);  // 255 ones overflow a single
}

// From column 49 a row has room for 32 characters. Of the 41 typed, nine go on to row 12, and
// Enter must move below that row and not below the one where the line began.
TEST(InputNumberTest, ALongLineGoesOnAtColumnOneAndTheLineEndsBelowIt) {
  LineInputRun run(Typed(std::string(40, '0') + "8"));
  EXPECT_EQ(run.value, 8);
  EXPECT_EQ(RowText(run.Screen(), 11), std::string(46, ' ') + "? " + std::string(32, '0'));
  EXPECT_EQ(RowText(run.Screen(), 12),
            "00000000"
            "8");
  EXPECT_EQ(run.scripted.console.CursorRow(), 13);
}

// 32 characters end exactly in column 80. Enter moves down one row only; counting the full row as
// a wrap and then ending the line would leave the cursor on row 13.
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
  // The "x" and the prompt take three columns, so 77 characters fit on row 24 and 14 wrap. The
  // wrap scrolls the line's first row to 23 and Enter scrolls it to 22, so the place where the
  // line starts has to follow the scrolling.
  EXPECT_EQ(RowText(scripted.Screen(), 22), "x? " + std::string(77, '0'));
  EXPECT_EQ(RowText(scripted.Screen(), 23), std::string(13, '0') + "3");
  EXPECT_EQ(scripted.console.CursorRow(), 24);
}

TEST(InputNumberTest, EditingAWrappedLineRedrawsItInPlace) {
  const std::vector<std::string> keys = Join({Typed(std::string(40, '1'), false), {kHome, kDelete, kDelete, "\r"}});
  LineInputRun run(keys);
  EXPECT_EQ(RowText(run.Screen(), 11), std::string(46, ' ') + "? " + std::string(32, '1'));
  // Row 12 held eight characters before the two deletions and now holds six. The redraw must also
  // blank the two cells that the shorter line no longer covers.
  EXPECT_EQ(RowText(run.Screen(), 12), std::string(6, '1'));
}

}  // namespace TALVO_TEST_FILE
}  // namespace
}  // namespace talvo
