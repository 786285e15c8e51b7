// The generator: stored distances, which semitones carry frets, and the table it prints.
#include "layout/fret_table.h"

#include <gtest/gtest.h>

#include <cmath>

#include "layout/table_layout.h"
#include "support/screen_picture.h"
#include "support/scripted_console.h"

namespace talvo {
namespace {
namespace TALVO_TEST_FILE {

using testing::RowText;
using testing::TextAt;

// Runs the table generator against a scripted console and reads the finished screen back. Table
// ties the two together: its constructor prints the whole table, and the tests then look at the
// screen, the cursor and the request it keeps. The name stands on row 1, the scale length on row 2
// and the frets from row 3 down, twenty at the left and the rest from column 45. The requests name
// no unit, so the scale length decides it.
constexpr Configuration kD = Configuration::Diatonic, kM = Configuration::ModifiedDiatonic,
                        kC = Configuration::Chromatic;

struct Table {
  // The body runs once both members exist, so a Table is already printed when a test gets it;
  // printing again takes another call with the kept request.
  Table(Configuration configuration, int fretCount, float scaleLength)
      : request{configuration, fretCount, scaleLength, std::nullopt} {
    RunFretTable(scripted.console, request);
  }
  const ScreenModel& Screen() const { return scripted.Screen(); }
  int LinesListed() const {
    int lines = 0;
    // Three cells are read because a one-digit number stands in the third: chromatic fret 1 prints
    // a blank at column 16 and its digit at column 17.
    for (int row = 3; row <= 22; ++row)
      lines += (TextAt(Screen(), row, 15, 3) != "   ") + (TextAt(Screen(), row, 45, 3) != "   ");
    return lines;
  }
  FretRequest request;
  testing::ScriptedConsole scripted;
};

TEST(RunFretTableTest, ExactlyTheFretCountInEveryConfigurationAndUnit) {
  for (const Configuration configuration : {kD, kM, kC}) {
    for (const float scaleLength : {25.5F, 65.0F, 650.0F}) {
      for (int count = 12; count <= 40; ++count) {
        Table table(configuration, count, scaleLength);
        EXPECT_EQ(table.LinesListed(), count) << static_cast<int>(configuration) << " " << scaleLength << " " << count;
        const int lastRow = count <= 20 ? count + 2 : 22;
        // The cursor ends below the last fret printed, not below the lowest row in use: with 21
        // frets it stands on row 4 while the left column reaches row 22.
        EXPECT_EQ(table.scripted.console.CursorRow(), (count <= 20 ? count : count - 20) + 3);
        EXPECT_EQ(testing::UsedRows(table.Screen()).back(), lastRow);
        // Up to twenty frets fit the left column, so the right one must stay untouched.
        if (count <= 20) {
          EXPECT_EQ(TextAt(table.Screen(), 3, 45, 10), std::string(10, ' '));
        }
        for (int row = 1; row <= lastRow; ++row) EXPECT_TRUE(testing::AllInColour(table.Screen(), row, 1, 80, 3));
      }
    }
  }
}

TEST(RunFretTableTest, TheOverviewsTracedRequest) {
  Table table(kD, 14, 25.5F);
  // Fret n stands on row n + 2. Fret 1 lies at semitone 2, 22.7179 inches: 0.7179 * 32 is 22.97,
  // which rounds to 23 / 32. The empty last string is row 17, so a line printed after fret 14
  // would fail the comparison.
  const std::vector<std::string> expected = {"              DIATONIC",
                                             "               LEN... 25   1 / 2",
                                             "                1 ... 22   23 / 32",
                                             "                2 ... 20   1 / 4",
                                             "                3 ... 19   3 / 32",
                                             "                4 ... 17   1 / 32",
                                             "                5 ... 15   5 / 32",
                                             "                6 ... 14   5 / 16",
                                             "                7 ... 12   3 / 4",
                                             "                8 ... 11   11 / 32",
                                             "                9 ... 10   1 / 8",
                                             "               10 ... 9   9 / 16",
                                             "               11 ... 8   1 / 2",
                                             "               12 ... 7   19 / 32",
                                             "               13 ... 7   5 / 32",
                                             "               14 ... 6   3 / 8",
                                             ""};
  EXPECT_EQ(testing::Picture(table.Screen(), 1, 17), expected);
}

TEST(RunFretTableTest, FortyModifiedDiatonicFretsEndWithLabel35AtRow22Column45) {
  Table table(kM, 40, 25.5F);
  EXPECT_EQ(TextAt(table.Screen(), 22, 45, 6), "35....");
  // Rows follow the counter, not the label: counter 10 is labelled 9 and stands on row 12, counter
  // 15 is labelled 13½ and stands on row 17.
  EXPECT_EQ(TextAt(table.Screen(), 12, 15, 6), " 9....");
  EXPECT_EQ(TextAt(table.Screen(), 9, 16, 5), "6½...");
  EXPECT_EQ(TextAt(table.Screen(), 17, 15, 6), "13½...");
  EXPECT_EQ(TextAt(table.Screen(), 18, 15, 6), "14....");
  EXPECT_EQ(TextAt(table.Screen(), 21, 15, 6), "17....");
}

TEST(RunFretTableTest, TwentyOneFretsPutTheLastAtRow3Column45) {
  Table table(kC, 21, 25.5F);
  // substr counts bytes from 0, so 44 is column 45; this holds because the left part of row 3 is
  // plain ASCII.
  EXPECT_EQ(RowText(table.Screen(), 3).substr(44), " 21 ... 7   19 / 32");
}

TEST(RunFretTableTest, ThirtySixInchesIsInchesOnEveryLine) {
  Table table(kC, 12, 36);
  EXPECT_EQ(RowText(table.Screen(), 2), std::string(14, ' ') + " LEN... 36");
  // Twelve semitones halve 36 to 18; the walk's small rounding error disappears in the nearest
  // 32nd.
  EXPECT_EQ(RowText(table.Screen(), 14), std::string(14, ' ') + " 12 ... 18");
  EXPECT_EQ(RowText(table.Screen(), 3), std::string(15, ' ') + " 1 ... 33   31 / 32");
}

TEST(RunFretTableTest, TwoTablesInARowAreTheSame) {
  Table first(kM, 40, 64.77F);
  testing::ScriptedConsole& scripted = first.scripted;
  // A copy, since a reference could follow the second run and compare the screen with itself.
  const ScreenModel before = scripted.Screen();
  RunFretTable(scripted.console, first.request);
  EXPECT_EQ(scripted.Screen().cells, before.cells);
}

}  // namespace TALVO_TEST_FILE
}  // namespace
}  // namespace talvo
