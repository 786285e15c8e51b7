// The two instruction pages: rows, colours, line counts and lengths.
#include "screens/instructions.h"

#include <gtest/gtest.h>

#include "screens/program_flow.h"
#include "support/scripted_console.h"
#include "support/screen_picture.h"

namespace talvo {
namespace {

using testing::RowText;

struct PagesRun {
  PagesRun() { RunProgram(scripted.console); }
  const ScreenModel& Page(int number) const { return scripted.display.snapshots.at(2 + number); }
  testing::ScriptedConsole scripted{{" ", " ", "i", ExtendedKeyF1(), "\r", "I", "q"}};
  static std::string ExtendedKeyF1() { return testing::ExtendedKey(59); }
};

TEST(InstructionsTest, PageOne) {
  PagesRun run;
  const ScreenModel& page = run.Page(1);
  EXPECT_EQ(RowText(page, 2), std::string(33, ' ') + "INSTRUCTIONS");
  EXPECT_EQ(RowText(page, 4), "   " + std::string(kFirstPageBody[0]));
  for (int line = 1; line < 18; ++line) EXPECT_EQ(RowText(page, 4 + line), kFirstPageBody[line]);
  for (int row = 2; row <= 21; ++row) EXPECT_TRUE(testing::AllInColour(page, row, 1, 80, 3)) << row;
  EXPECT_EQ(RowText(page, 23), std::string(30, ' ') + "<SPACE> TO CONTINUE");
  EXPECT_TRUE(testing::AllInColour(page, 23, 1, 80, 1));
  EXPECT_EQ(testing::UsedRows(page).size(), 20U);
}

TEST(InstructionsTest, PageTwoThenTheMenuAndAgainFromTheTop) {
  PagesRun run;
  const ScreenModel& page = run.Page(2);
  EXPECT_EQ(RowText(page, 2), std::string(31, ' ') + "MORE INSTRUCTIONS");
  EXPECT_EQ(RowText(page, 3), "");
  EXPECT_EQ(RowText(page, 19), "");
  for (int line = 0; line < 19; ++line) EXPECT_EQ(RowText(page, 3 + line), kSecondPageBody[line]) << line;
  EXPECT_EQ(RowText(page, 23), std::string(30, ' ') + "<SPACE> TO CONTINUE");
  EXPECT_EQ(RowText(run.Page(3), 9), std::string(37, ' ') + "`Q'=QUIT");
  EXPECT_EQ(RowText(run.Page(4), 2), RowText(run.Page(1), 2));
}

TEST(InstructionsTest, LineCountsAndLengths) {
  EXPECT_LE(kFirstPageBody[0].size() + 3, 75U);
  for (const auto line : kFirstPageBody) EXPECT_LE(line.size(), 78U) << line;
  for (const auto line : kSecondPageBody) EXPECT_LE(line.size(), 78U) << line;
  EXPECT_NE(kFirstPageBody[0].substr(0, 1), " ");
  EXPECT_EQ(kFirstPageBody[6].substr(0, 4), "   F");
  EXPECT_EQ(kSecondPageBody[0], "");
  EXPECT_EQ(kSecondPageBody[16], "");
  int bodyLines = 0;
  for (const auto line : kSecondPageBody) bodyLines += line.empty() ? 0 : 1;
  EXPECT_EQ(bodyLines, 17);
}

}  // namespace
}  // namespace talvo
