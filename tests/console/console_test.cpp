// The console's writing, cursor, scrolling, tab, mode and drawing rules on the model.
#include "console/console.h"

#include <gtest/gtest.h>

#include "support/screen_picture.h"
#include "support/scripted_console.h"

namespace talvo {
namespace {
namespace TALVO_TEST_FILE {

using testing::RowText;
using testing::ScriptedConsole;

// Drives a Console through a ScriptedConsole and then reads the resulting ScreenModel, cursor and
// display record, with no real terminal involved. Rows and columns count from 1, pixels from 0.
// Rows 1 to 24 scroll and row 25 stays put, a split that many of the tests rest on. The fixture
// gives each test a fresh console, and the key-waiting test at the end builds its own with
// scripted keys.
class ConsoleTest : public ::testing::Test {
 protected:
  // Places each text with MoveCursor and ends no line, so that filling rows 24 and 25 does not
  // scroll the screen.
  void FillRows(int count) {
    for (int row = 1; row <= count; ++row) {
      console.MoveCursor(row, 1);
      console.PrintText("row " + std::to_string(row));
    }
  }
  const ScreenModel& Screen() const { return scripted.Screen(); }
  void ExpectCursor(int row, int column) const {
    EXPECT_EQ(console.CursorRow(), row);
    EXPECT_EQ(console.CursorColumn(), column);
  }

  ScriptedConsole scripted;
  // Must stay declared after scripted, because members are initialised in order and this reference
  // is taken from it.
  Console& console = scripted.console;
};

// The 80th character leaves the move to the next row pending, so the line end takes the cursor to
// row 2 and not to row 3.
TEST_F(ConsoleTest, AFullRowLineLeavesTheCursorOneRowDown) {
  console.PrintTextLine(std::string(80, 'x'));
  ExpectCursor(2, 1);
  EXPECT_EQ(RowText(Screen(), 2), "");
}

TEST_F(ConsoleTest, WritingTheLastColumnLeavesTheCursorPastTheEdge) {
  console.MoveCursor(3, 80);
  console.PrintText("x");
  // Column 81 stands for a full row whose wrap has not happened yet; the next character written
  // makes it.
  ExpectCursor(3, 81);
  console.PrintText("y");
  EXPECT_EQ(RowText(Screen(), 4), "y");
}

TEST_F(ConsoleTest, AnItemThatDoesNotFitStartsOnTheNextRow) {
  // Ten characters from column 75 would end at 84, past 80, so the whole item moves down. From
  // column 71 they end at exactly 80 and stay.
  console.MoveCursor(1, 75);
  console.PrintText("0123456789");
  EXPECT_EQ(RowText(Screen(), 1), "");
  EXPECT_EQ(RowText(Screen(), 2), "0123456789");

  console.MoveCursor(5, 71);
  console.PrintText("0123456789");
  EXPECT_EQ(testing::TextAt(Screen(), 5, 71, 10), "0123456789");
  ExpectCursor(5, 81);
}

TEST_F(ConsoleTest, ATextLongerThanTheRowGoesOnAtColumnOne) {
  console.PrintText(std::string(85, 'a'));
  EXPECT_EQ(RowText(Screen(), 1), std::string(80, 'a'));
  EXPECT_EQ(RowText(Screen(), 2), "aaaaa");
}

// 256 characters are three rows of 80 and 16 more, so from row 10 the cursor ends on row 13 at
// column 17.
TEST_F(ConsoleTest, ALongItemStartsAFreshRowUnlessAtColumnOne) {
  console.MoveCursor(1, 2);
  console.PrintText(std::string(256, 'b'));
  EXPECT_EQ(RowText(Screen(), 1), "");
  EXPECT_EQ(RowText(Screen(), 2), std::string(80, 'b'));
  console.MoveCursor(10, 1);
  console.PrintText(std::string(256, 'c'));
  EXPECT_EQ(RowText(Screen(), 10), std::string(80, 'c'));
  ExpectCursor(13, 17);
}

TEST_F(ConsoleTest, AnEmptyTextWritesNothingAndNeedsNoRoom) {
  console.MoveCursor(4, 81);
  console.PrintText("");
  ExpectCursor(4, 81);
}

TEST_F(ConsoleTest, ALineEndOnRow24ScrollsRowsOneTo24AndKeepsRow25) {
  FillRows(25);
  console.MoveCursor(24, 1);
  console.PrintTextLine("last");
  EXPECT_EQ(RowText(Screen(), 1), "row 2");
  // "last" covers the first four characters of "row 24" and leaves its "24", and the scroll then
  // lifts the row to 23.
  EXPECT_EQ(RowText(Screen(), 23), "last24");
  EXPECT_EQ(RowText(Screen(), 24), "");
  EXPECT_EQ(RowText(Screen(), 25), "row 25");
  ExpectCursor(24, 1);

  // A line end on row 23 only moves down to row 24; the first row still reading "row 2" shows that
  // no second scroll took place.
  console.MoveCursor(23, 1);
  console.PrintTextLine("");
  ExpectCursor(24, 1);
  EXPECT_EQ(RowText(Screen(), 1), "row 2");
}

TEST_F(ConsoleTest, ALineEndOnRow25ScrollsTooAndStaysOnRow24) {
  FillRows(25);
  console.MoveCursor(25, 5);
  console.PrintTextLine("");
  ExpectCursor(24, 1);
  EXPECT_EQ(RowText(Screen(), 1), "row 2");
  EXPECT_EQ(RowText(Screen(), 25), "row 25");
}

TEST_F(ConsoleTest, ControlCharactersAct) {
  console.MoveCursor(5, 3);
  console.PrintText("a\tb");
  // Tab stops are at columns 1, 9, 17 and so on: "a" is at column 3 and "b" lands on 9.
  EXPECT_EQ(RowText(Screen(), 5), "  a     b");
  console.MoveCursor(6, 9);
  console.PrintText("\t");
  ExpectCursor(6, 17);  // at least one blank, even on a tab stop
  console.PrintText("x\ry\nz");
  EXPECT_EQ(RowText(Screen(), 7), "y");
  EXPECT_EQ(RowText(Screen(), 8), "z");
  // From row 8, column 2: two right, one left, one up and two down give row 9, column 3.
  console.PrintText("\x1C\x1C\x1D\x1E\x1F\x1F");
  ExpectCursor(9, 3);
  console.PrintText("\x0B");
  ExpectCursor(1, 1);
  console.PrintText("\x07");
  EXPECT_EQ(scripted.display.bells, 1);
}

TEST_F(ConsoleTest, FormFeedBlanksTheScrollingAreaOnly) {
  FillRows(25);
  console.PrintText("\x0C");
  EXPECT_EQ(testing::UsedRows(Screen()), std::vector<int>{25});
  ExpectCursor(1, 1);
}

TEST_F(ConsoleTest, OtherControlCodesShowTheirGlyphs) {
  // Built from a list of characters because a string literal would end at the zero byte, which
  // here takes one blank cell.
  console.PrintText(std::string{'\x08', '\x01', '\x1B', '\0', '\x7F'});
  EXPECT_EQ(RowText(Screen(), 1), "◘☺← ⌂");
  ExpectCursor(1, 6);
}

TEST_F(ConsoleTest, TabToWritesBlanksUpToTheColumn) {
  console.PrintText("abcd");
  console.TabTo(12);
  ExpectCursor(1, 12);
  // Column 12 is already behind the cursor at 20, so the tab goes to column 12 of the next row.
  console.MoveCursor(3, 20);
  console.TabTo(12);
  ExpectCursor(4, 12);
  console.TabTo(92);  // beyond the row: counted round to column 12 again
  ExpectCursor(4, 12);
  // Zero counts as column 1, which is behind the cursor, hence the new row.
  console.TabTo(0);
  ExpectCursor(5, 1);
}

TEST_F(ConsoleTest, TabToOnTheFortyColumnScreenMovesToTheNextRow) {
  console.SetScreenMode(1);
  console.MoveCursor(21, 1);
  console.PrintText("xxxxxxxx");
  console.MoveCursor(20, 14);
  console.TabTo(12);
  ExpectCursor(21, 12);
  // The tab writes blanks from column 1 to 11 of the new row, which wipes the eight letters
  // printed there.
  EXPECT_EQ(RowText(Screen(), 21), "");
  console.MoveCursor(1, 5);
  console.TabTo(12);
  ExpectCursor(1, 12);
}

TEST_F(ConsoleTest, ScreenModesAndTheirColumnCounts) {
  EXPECT_EQ(console.Columns(), 80);
  console.SetScreenMode(1);
  EXPECT_EQ(console.Columns(), 40);
  EXPECT_EQ(Screen().textColour, 3);
  console.SetScreenMode(0);
  EXPECT_EQ(console.Columns(), 40);  // straight from mode 1: 40 columns stay
  console.SetScreenMode(1);
  console.SetScreenMode(2);
  EXPECT_EQ(Screen().textColour, 1);
  // Coming from mode 2, which has 80 columns, mode 0 has 80 too: the width follows the mode being
  // left.
  console.SetScreenMode(0);
  EXPECT_EQ(console.Columns(), 80);
}

TEST_F(ConsoleTest, SwitchingModeBlanksTheScreenAndHomesTheCursor) {
  FillRows(3);
  console.SetScreenMode(1);
  EXPECT_TRUE(testing::UsedRows(Screen()).empty());
  ExpectCursor(1, 1);
}

TEST_F(ConsoleTest, ClearScreenKeepsTheTextColour) {
  console.SetTextColour(12);
  FillRows(25);
  console.ClearScreen();
  EXPECT_TRUE(testing::UsedRows(Screen()).empty());
  // Unlike the form feed, this blanks row 25 as well, and the cells return to their default value
  // rather than taking colour 12.
  EXPECT_EQ(Screen().At(25, 1), Cell{});
  EXPECT_EQ(Screen().textColour, 12);
  ExpectCursor(1, 1);
}

TEST_F(ConsoleTest, TextTakesTheColourInForce) {
  console.SetTextColour(9);
  console.PrintText("ab");
  console.SetTextColour(4);
  console.PrintText("c");
  EXPECT_EQ(testing::ColourAt(Screen(), 1, 1), 9);
  EXPECT_EQ(testing::ColourAt(Screen(), 1, 3), 4);
}

TEST_F(ConsoleTest, DrawLineSetsOnePixelPerStepBothEndsIncluded) {
  console.SetScreenMode(1);
  // Four steps across and four up set five pixels on the diagonal; the pixel beside it at 11, 20
  // must stay unset.
  console.DrawLine(10, 20, 14, 16, 1);
  for (int step = 0; step <= 4; ++step) EXPECT_EQ(Screen().Pixel(10 + step, 20 - step), 1) << step;
  EXPECT_EQ(Screen().Pixel(11, 20), 0);
  console.DrawLine(2.6F, 5, 2.4F, 7, 1);  // rounded to the nearest pixel
  EXPECT_EQ(Screen().Pixel(3, 5), 1);
  EXPECT_EQ(Screen().Pixel(2, 7), 1);
  console.DrawLine(-5, 199, 400, 199, 1);  // clipped at the screen's edges
  EXPECT_EQ(Screen().Pixel(319, 199), 1);
}

TEST_F(ConsoleTest, TextOverPixelsRepaintsItsCell) {
  console.SetScreenMode(1);
  console.DrawLine(0, 0, 15, 0, 1);
  console.PrintText("A");
  // A character cell is 8 pixels wide, so "A" clears pixels 0 to 7 of the line and leaves it from
  // pixel 8 on.
  EXPECT_EQ(Screen().Pixel(0, 0), 0);
  EXPECT_EQ(Screen().Pixel(8, 0), 1);
}

TEST_F(ConsoleTest, ScrollingMovesPixelsWithTheText) {
  console.SetScreenMode(1);
  // Pixel row 8 is the top of text row 2, so scrolling by one text row brings the line to pixel
  // row 0.
  console.DrawLine(0, 8, 5, 8, 1);
  console.MoveCursor(24, 1);
  console.PrintTextLine("");
  EXPECT_EQ(Screen().Pixel(0, 0), 1);
  EXPECT_EQ(Screen().Pixel(0, 8), 0);
}

TEST_F(ConsoleTest, EndProgramKeepsAnEightyColumnTextScreen) {
  console.PrintText("farewell");
  console.MoveCursor(15, 1);
  console.EndProgram();
  ASSERT_TRUE(scripted.display.finished);
  EXPECT_EQ(RowText(scripted.display.finalScreen, 1), "farewell");
  EXPECT_EQ(scripted.display.finalScreen.cursorRow, 15);
}

// The switch back to mode 0 blanks the screen, so the title is gone from the final picture, unlike
// text left on an 80-column text screen.
TEST_F(ConsoleTest, EndProgramInAnotherModeSetsTheStartingModeAgain) {
  console.SetScreenMode(1);
  console.PrintText("title");
  console.EndProgram();
  EXPECT_EQ(scripted.display.finalScreen.columns, 80);
  EXPECT_EQ(scripted.display.finalScreen.mode, 0);
  EXPECT_TRUE(testing::UsedRows(scripted.display.finalScreen).empty());
}

TEST(WaitForKeyTest, ReturnsTheNextKeyAndShowsTheScreenBeforeSleeping) {
  ScriptedConsole scripted({"d", ExtendedKey(59)});
  EXPECT_EQ(scripted.console.PollKey(), "");
  EXPECT_EQ(WaitForKey(scripted.console), "d");
  // An extended key is a zero byte and then its code, 59 being ";", so the length is given to keep
  // the text from ending at the zero.
  EXPECT_EQ(WaitForKey(scripted.console), std::string("\0;", 2));
  // One picture was presented for each of the two waits. With the script used up, the next wait
  // throws instead of blocking.
  EXPECT_EQ(scripted.display.snapshots.size(), 2U);
  EXPECT_THROW(WaitForKey(scripted.console), InputEnded);
}

}  // namespace TALVO_TEST_FILE
}  // namespace
}  // namespace talvo
