// The generator: stored distances, which semitones carry frets, and the table it prints.
#include "layout/fret_table.h"

#include <gtest/gtest.h>

#include <cmath>

#include "layout/table_layout.h"
#include "support/scripted_console.h"
#include "support/screen_picture.h"

namespace talvo {
namespace {

using testing::RowText;
using testing::TextAt;

TEST(SemitoneStepTest, TwelveChromaticDistancesFor25AndAHalfInches) {
  const std::vector<float> expected = {24.068794F, 22.717916F, 21.442858F, 20.239363F, 19.103415F, 18.031221F,
                                       17.019207F, 16.063992F, 15.162389F, 14.311389F, 13.508152F, 12.749998F};
  float length = 25.5F;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    length = NextSemitoneLength(length);
    EXPECT_EQ(length, expected[i]) << "semitone " << i + 1;
  }
  EXPECT_EQ(length, std::nextafter(std::nextafter(12.75F, 0.0F), 0.0F));  // two units below 12.75
}

TEST(SemitoneStepTest, SixHundredFiftyMillimetres) {
  float length = 650;
  length = NextSemitoneLength(length);
  EXPECT_EQ(length, 613.51831F);
  for (int i = 2; i <= 12; ++i) length = NextSemitoneLength(length);
  EXPECT_EQ(length, std::nextafter(325.0F, 1000.0F));
}

// Each step is rounded to a single before the next: far up the string the walk stands
// a few units of the single below the closed form 25.5 * 2^(-s/12) (6.375 at 24).
TEST(SemitoneStepTest, FarUpTheStringTheStoredSinglesAreKept) {
  const std::vector<std::pair<int, float>> expected = {{24, 0x1.97fffap+2F}, {40, 0x1.43d46ap+1F}, {69, 0x1.e53246p-2F}};
  float length = 25.5F;
  int semitone = 0;
  for (const auto& [at, value] : expected) {
    while (semitone < at) length = NextSemitoneLength(length), ++semitone;
    EXPECT_EQ(length, value) << "semitone " << at;
  }
  EXPECT_EQ(std::nextafter(std::nextafter(std::nextafter(6.375F, 0.0F), 0.0F), 0.0F), 0x1.97fffap+2F);
}

constexpr Configuration kD = Configuration::Diatonic, kM = Configuration::ModifiedDiatonic, kC = Configuration::Chromatic;

struct Table {
  Table(Configuration configuration, int fretCount, float scaleLength) : request{configuration, fretCount, scaleLength, std::nullopt} {
    RunFretTable(scripted.console, request);
  }
  const ScreenModel& Screen() const { return scripted.Screen(); }
  int LinesListed() const {
    int lines = 0;
    for (int row = 3; row <= 22; ++row) lines += (TextAt(Screen(), row, 15, 3) != "   ") + (TextAt(Screen(), row, 45, 3) != "   ");
    return lines;
  }
  FretRequest request;
  testing::ScriptedConsole scripted;
};

std::vector<int> SemitonesListed(Configuration configuration, int fretCount) {
  std::vector<int> semitones;
  for (const FretRow& row : FretRowsOf({configuration, fretCount, 25.5F, MeasureUnit::Inches})) semitones.push_back(row.semitone);
  semitones.erase(semitones.begin());  // the scale-length line
  return semitones;
}

TEST(RunFretTableTest, SemitonesOfTheListedFrets) {
  EXPECT_EQ(SemitonesListed(kD, 12), (std::vector<int>{2, 4, 5, 7, 9, 10, 12, 14, 16, 17, 19, 21}));
  EXPECT_EQ(SemitonesListed(kM, 16), (std::vector<int>{2, 4, 5, 7, 9, 10, 11, 12, 14, 16, 17, 19, 21, 22, 23, 24}));
  EXPECT_EQ(SemitonesListed(kD, 40).back(), 69);
  EXPECT_EQ(SemitonesListed(kM, 40).back(), 60);
  EXPECT_EQ(SemitonesListed(kC, 40).back(), 40);
}

TEST(RunFretTableTest, ExactlyTheFretCountInEveryConfigurationAndUnit) {
  for (const Configuration configuration : {kD, kM, kC}) {
    for (const float scaleLength : {25.5F, 65.0F, 650.0F}) {
      for (int count = 12; count <= 40; ++count) {
        Table table(configuration, count, scaleLength);
        EXPECT_EQ(table.LinesListed(), count) << static_cast<int>(configuration) << " " << scaleLength << " " << count;
        const int lastRow = count <= 20 ? count + 2 : 22;
        EXPECT_EQ(table.scripted.console.CursorRow(), (count <= 20 ? count : count - 20) + 3);
        EXPECT_EQ(testing::UsedRows(table.Screen()).back(), lastRow);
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
  const std::vector<std::string> expected = {
      "              DIATONIC",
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
  EXPECT_EQ(TextAt(table.Screen(), 12, 15, 6), " 9....");
  EXPECT_EQ(TextAt(table.Screen(), 9, 16, 5), "6½...");
  EXPECT_EQ(TextAt(table.Screen(), 17, 15, 6), "13½...");
  EXPECT_EQ(TextAt(table.Screen(), 18, 15, 6), "14....");
  EXPECT_EQ(TextAt(table.Screen(), 21, 15, 6), "17....");
}

TEST(RunFretTableTest, TwentyOneFretsPutTheLastAtRow3Column45) {
  Table table(kC, 21, 25.5F);
  EXPECT_EQ(RowText(table.Screen(), 3).substr(44), " 21 ... 7   19 / 32");
}

TEST(RunFretTableTest, ThirtySixInchesIsInchesOnEveryLine) {
  Table table(kC, 12, 36);
  EXPECT_EQ(RowText(table.Screen(), 2), std::string(14, ' ') + " LEN... 36");
  EXPECT_EQ(RowText(table.Screen(), 14), std::string(14, ' ') + " 12 ... 18");
  EXPECT_EQ(RowText(table.Screen(), 3), std::string(15, ' ') + " 1 ... 33   31 / 32");
}

TEST(RunFretTableTest, TwoTablesInARowAreTheSame) {
  Table first(kM, 40, 64.77F);
  testing::ScriptedConsole& scripted = first.scripted;
  const ScreenModel before = scripted.Screen();
  RunFretTable(scripted.console, first.request);
  EXPECT_EQ(scripted.Screen().cells, before.cells);
}

}  // namespace
}  // namespace talvo
