// The whole program driven by scripted keys: menu, " WHICH? ", a request, the farewell.
#include "screens/program_flow.h"

#include <gtest/gtest.h>

#include "support/screen_picture.h"
#include "support/scripted_console.h"

namespace talvo {
namespace {
namespace TALVO_TEST_FILE {

using testing::Join;
using testing::PastOpeningScreens;
using testing::RowText;
using testing::TextAt;
using testing::Typed;

const std::vector<std::string> kMenuPicture = {
    std::string(35, ' ') + "`D'=DIATONIC",  "", std::string(29, ' ') + "`M'=MODIFIED DIATONIC", "",
    std::string(34, ' ') + "`C'=CHROMATIC", "", std::string(33, ' ') + "`I'=INSTRUCTIONS",      "",
    std::string(37, ' ') + "`Q'=QUIT"};

// Runs the program from its start with the keys after the opening screens.
struct ProgramRun {
  explicit ProgramRun(const std::vector<std::string>& keys) : scripted(Join({PastOpeningScreens(), keys})) {
    status = RunProgram(scripted.console);
  }
  // The screen while the program waited for the key at this place in the script.
  const ScreenModel& BeforeKey(std::size_t keyIndex) const { return scripted.display.snapshots.at(keyIndex + 2); }
  const ScreenModel& Menu() const { return BeforeKey(0); }

  testing::ScriptedConsole scripted;
  int status = -1;
};

TEST(ProgramFlowTest, TheMenuInLightBlue) {
  ProgramRun run({});
  EXPECT_EQ(testing::Picture(run.Menu(), 1, 9), kMenuPicture);
  for (int row = 1; row <= 9; row += 2) EXPECT_TRUE(testing::AllInColour(run.Menu(), row, 1, 80, 9)) << row;
  EXPECT_EQ(testing::UsedRows(run.Menu()), (std::vector<int>{1, 3, 5, 7, 9}));
  EXPECT_EQ(run.status, 0);
}

TEST(ProgramFlowTest, AnyOtherKeyAsksWhichWithoutRedrawingTheMenu) {
  for (const std::string& key : {ExtendedKey(scan::kF1), ExtendedKey(scan::kUp), std::string("\r"), std::string("\x1b"),
                                 std::string("5"), std::string(" "), std::string("x")}) {
    ProgramRun run({key, "z", "q"});
    const ScreenModel& asked = run.BeforeKey(1);
    EXPECT_EQ(TextAt(asked, 9, 38, 8), " WHICH? ");
    EXPECT_TRUE(testing::AllInColour(asked, 9, 38, 8, 6));
    EXPECT_EQ(testing::Picture(asked, 1, 8), testing::Picture(run.Menu(), 1, 8));
    EXPECT_EQ(TextAt(run.BeforeKey(2), 9, 38, 8), " WHICH? ");
    EXPECT_TRUE(run.scripted.display.finished);
    EXPECT_EQ(RowText(run.scripted.display.finalScreen, 5), std::string(26, ' ') + "THANK YOU FOR USING TALVO!");
  }
}

TEST(ProgramFlowTest, InstructionsStillAnswerAfterWhich) {
  ProgramRun run({"x", "i"});
  EXPECT_EQ(TextAt(run.scripted.LastWait(), 2, 34, 12), "INSTRUCTIONS");
}

TEST(ProgramFlowTest, EachConfigurationKeyShowsTheChosenScreen) {
  const std::vector<std::tuple<std::string, int, int, std::string>> choices = {
      {"d", 1, 40, "DIATONIC"},          {"D", 1, 40, "DIATONIC"},  {"m", 3, 34, "MODIFIED DIATONIC"},
      {"M", 3, 34, "MODIFIED DIATONIC"}, {"c", 5, 39, "CHROMATIC"}, {"C", 5, 39, "CHROMATIC"}};
  for (const auto& [key, row, column, name] : choices) {
    ProgramRun run({key});
    const ScreenModel& chosen = run.scripted.LastWait();
    EXPECT_EQ(testing::UsedRows(chosen), (std::vector<int>{1, 3, 5, 7, 9})) << key;
    EXPECT_EQ(TextAt(chosen, 9, 36, 11), "HOW MANY   ");
    EXPECT_TRUE(testing::AllInColour(chosen, 9, 36, 10, 2));
    EXPECT_EQ(TextAt(chosen, row, column, static_cast<int>(name.size())), name);
    EXPECT_TRUE(testing::AllInColour(chosen, row, column, static_cast<int>(name.size()), 4)) << key;
    EXPECT_EQ(testing::ColourAt(chosen, row, column - 1), 1);
    for (const int other : {1, 3, 5, 7}) {
      if (other != row) {
        EXPECT_TRUE(testing::AllInColour(chosen, other, 1, 80, 1)) << key << other;
      }
    }
    EXPECT_EQ(testing::Picture(chosen, 1, 7), testing::Picture(run.Menu(), 1, 7));
  }
}

TEST(ProgramFlowTest, TheTracedRequestAndBackToTheClearedMenu) {
  ProgramRun run(Join({{"d", "S"}, Typed("25"), Typed("1"), Typed("2"), {"x", "x"}}));
  const ScreenModel& table = run.BeforeKey(9);
  EXPECT_EQ(RowText(table, 1), std::string(14, ' ') + "DIATONIC");
  EXPECT_EQ(RowText(table, 2), std::string(14, ' ') + " LEN... 25   1 / 2");
  EXPECT_EQ(RowText(table, 3), std::string(15, ' ') + " 1 ... 22   23 / 32");
  EXPECT_EQ(RowText(table, 9), std::string(15, ' ') + " 7 ... 12   3 / 4");
  EXPECT_EQ(RowText(table, 16), std::string(14, ' ') + " 14 ... 6   3 / 8");
  EXPECT_EQ(testing::UsedRows(table).back(), 16);
  EXPECT_EQ(table.cursorShape, CursorShape::Hidden);
  // After any key: the menu again, and "x" there asks " WHICH? " instead of choosing.
  EXPECT_EQ(testing::Picture(run.BeforeKey(10), 1, 9), kMenuPicture);
  EXPECT_EQ(TextAt(run.scripted.LastWait(), 9, 38, 8), " WHICH? ");
}

TEST(ProgramFlowTest, EntryScreenBeforeTheTable) {
  ProgramRun run(Join({{"m", "s"}, Typed("650", false)}));
  const ScreenModel& screen = run.scripted.LastWait();
  EXPECT_EQ(TextAt(screen, 9, 36, 14), "HOW MANY   16 ");
  EXPECT_EQ(RowText(screen, 11), std::string(38, ' ') + "SCALE   ? 650");
}

TEST(ProgramFlowTest, CancellingTheCountGoesBackToANewMenuWithNoChoice) {
  ProgramRun run({"c", "0", "0", "7"});
  EXPECT_EQ(testing::Picture(run.BeforeKey(3), 1, 9), kMenuPicture);
  EXPECT_EQ(TextAt(run.scripted.LastWait(), 9, 38, 8), " WHICH? ");
}

TEST(ProgramFlowTest, ClearRequestStateEndsTheChoiceAndZeroesTheNumbers) {
  RequestState state{Configuration::ModifiedDiatonic, 40, 25.5F};
  ClearRequestState(state);
  EXPECT_EQ(state.configuration, std::nullopt);
  EXPECT_EQ(state.fretCount, 0);
  EXPECT_EQ(state.scaleLength, 0.0F);
}

TEST(ProgramFlowTest, QuitShowsTheFarewellAndEndsWithStatusZero) {
  for (const char* key : {"q", "Q"}) {
    ProgramRun run({key});
    EXPECT_EQ(run.status, 0);
    ASSERT_TRUE(run.scripted.display.finished);
    const ScreenModel& farewell = run.scripted.display.finalScreen;
    EXPECT_EQ(testing::UsedRows(farewell), std::vector<int>{5});
    EXPECT_EQ(TextAt(farewell, 5, 27, 26), "THANK YOU FOR USING TALVO!");
    EXPECT_TRUE(testing::AllInColour(farewell, 5, 27, 26, 6));
    EXPECT_EQ(farewell.cursorRow, 15);
    EXPECT_EQ(farewell.cursorColumn, 1);
  }
}

TEST(ProgramFlowTest, AScriptThatRunsOutEndsCleanlyWherever) {
  for (std::size_t length = 0; length < 12; ++length) {
    const std::vector<std::string> all = Join({{"d", "2", "0"}, Typed("25"), Typed("1"), Typed("3"), {"x"}});
    testing::ScriptedConsole scripted(std::vector<std::string>(all.begin(), all.begin() + static_cast<long>(length)));
    EXPECT_EQ(RunProgram(scripted.console), 0);
  }
}

}  // namespace TALVO_TEST_FILE
}  // namespace
}  // namespace talvo
