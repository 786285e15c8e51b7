// A number on the screen: one item, its trailing blank kept, never split across rows.
#include "console/number_format.h"

#include <gtest/gtest.h>

#include "support/screen_picture.h"
#include "support/scripted_console.h"

namespace talvo {
namespace {
namespace TALVO_TEST_FILE {

// Prints numbers on a scripted console, then checks the rows and the cursor. PrintNumber leaves
// the cursor behind the number's trailing blank, and PrintNumberLine goes on to the next row.
TEST(PrintNumberTest, KeepsTheTrailingBlankBetweenItems) {
  testing::ScriptedConsole scripted;
  PrintNumber(scripted.console, 3);
  scripted.console.PrintText("/");
  EXPECT_EQ(testing::RowText(scripted.Screen(), 1), " 3 /");
  EXPECT_EQ(scripted.console.CursorRow(), 1);
}

// With its two blanks 25 takes four columns, but only 78 to 80 are left. The number moves as a
// whole, so row 1 stays empty, and the cursor ends at column 5, behind the trailing blank.
TEST(PrintNumberTest, MovesAWholeNumberThatDoesNotFitToTheNextRow) {
  testing::ScriptedConsole scripted;
  scripted.console.MoveCursor(1, 78);
  PrintNumber(scripted.console, 25);
  EXPECT_EQ(testing::RowText(scripted.Screen(), 1), "");
  EXPECT_EQ(testing::RowText(scripted.Screen(), 2), " 25");
  EXPECT_EQ(scripted.console.CursorColumn(), 5);
}

TEST(PrintNumberTest, LineFormEndsTheLine) {
  testing::ScriptedConsole scripted;
  PrintNumberLine(scripted.console, 14);
  EXPECT_EQ(testing::RowText(scripted.Screen(), 1), " 14");
  EXPECT_EQ(scripted.console.CursorRow(), 2);
  EXPECT_EQ(scripted.console.CursorColumn(), 1);
}

}  // namespace TALVO_TEST_FILE
}  // namespace
}  // namespace talvo
