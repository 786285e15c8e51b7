// The title screen with its logo, and the notice screen, as placed on the model.
#include "screens/opening_screens.h"

#include <gtest/gtest.h>

#include "screens/program_flow.h"
#include "support/screen_picture.h"
#include "support/scripted_console.h"

namespace talvo {
namespace {
namespace TALVO_TEST_FILE {

using testing::TextAt;

struct Stroke {
  int x1, y1, x2, y2;
};

std::vector<std::vector<Stroke>> Letters() {
  std::vector<std::vector<Stroke>> letters(1);
  for (std::size_t i = 0; i < kLogoStrokes.size();) {
    if (kLogoStrokes[i] == kEndOfLetter) {
      letters.emplace_back();
      i += 3;
    } else {
      letters.back().push_back({kLogoStrokes[i], kLogoStrokes[i + 1], kLogoStrokes[i + 2], kLogoStrokes[i + 3]});
      i += 4;
    }
  }
  letters.pop_back();
  return letters;
}

TEST(LogoStrokesTest, FiveLettersInTheTableFormatAndBounds) {
  const auto letters = Letters();
  ASSERT_EQ(letters.size(), 5U);
  EXPECT_EQ(kLogoStrokes.back(), 0);
  EXPECT_EQ(kLogoStrokes[kLogoStrokes.size() - 3], kEndOfLetter);
  for (const auto& letter : letters) {
    EXPECT_GE(letter.size(), 16U);
    EXPECT_LE(letter.size(), 28U);
    int lowX = 99, highX = -1, lowY = 99, highY = -1;
    for (const Stroke& s : letter) {
      const int dx = std::abs(s.x2 - s.x1), dy = std::abs(s.y2 - s.y1);
      EXPECT_TRUE(dx == 0 || dy == 0 || dx == dy) << "not horizontal, vertical or 45 degrees";
      for (const int x : {s.x1, s.x2}) lowX = std::min(lowX, x), highX = std::max(highX, x);
      for (const int y : {s.y1, s.y2}) lowY = std::min(lowY, y), highY = std::max(highY, y);
    }
    EXPECT_EQ(lowX, 3);
    EXPECT_EQ(highX, 30);
    EXPECT_EQ(lowY, 2);
    EXPECT_EQ(highY, 31);
  }
}

TEST(LogoStrokesTest, EachLetterIsAClosedOutline) {
  for (const auto& letter : Letters()) {
    std::map<std::pair<int, int>, int> ends;
    for (const Stroke& s : letter) {
      ++ends[{s.x1, s.y1}];
      ++ends[{s.x2, s.y2}];
    }
    for (const auto& [point, count] : ends) EXPECT_EQ(count % 2, 0) << point.first << "," << point.second;
  }
}

class TitleScreenTest : public ::testing::Test {
 protected:
  TitleScreenTest() { RunProgram(scripted.console); }
  const ScreenModel& Title() const { return scripted.display.snapshots.at(0); }
  testing::ScriptedConsole scripted{{"\r", ExtendedKey(59)}};
};

TEST_F(TitleScreenTest, CreditsAndPromptInFortyColumns) {
  const ScreenModel& title = Title();
  EXPECT_EQ(title.mode, 1);
  EXPECT_EQ(title.columns, 40);
  // The screen's rows as they stand, blank ones run together:
  // clang-format off
  const std::vector<std::string> expected = {
      "", "", "", "", "", "", "", "", "", "", "", "",
      "             by the TALVO team",
      "",
      "             TALVO Project",
      "",
      "            for luthiers everywhere",
      "", "", "",
      "           <SPACE> when ready",
      "", "", "", "",
  };
  // clang-format on
  EXPECT_EQ(testing::Picture(title), expected);
  for (const int row : {13, 15, 17, 21}) EXPECT_TRUE(testing::AllInColour(title, row, 1, 40, 3)) << row;
}

TEST_F(TitleScreenTest, TheLogoStaysInItsBoundsAndEveryPassIsDrawn) {
  const ScreenModel& title = Title();
  int lowX = 999, highX = -1, lowY = 999, highY = -1;
  for (int y = 0; y < kPixelHeight; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (title.Pixel(x, y) == 0) continue;
      EXPECT_EQ(title.Pixel(x, y), 1);
      lowX = std::min(lowX, x), highX = std::max(highX, x), lowY = std::min(lowY, y), highY = std::max(highY, y);
    }
  }
  EXPECT_EQ(lowX, 65);
  EXPECT_EQ(highX, 257);
  EXPECT_EQ(lowY, 29);
  EXPECT_EQ(highY, 63);
  // Every pass shifts the T's top left stroke end (3, 4) one pixel right and up.
  for (int pass = 0; pass <= 5; ++pass) EXPECT_EQ(title.Pixel(62 + 3 + pass, 32 + 4 - pass), 1) << pass;
}

TEST_F(TitleScreenTest, AnyKeyTurnsToTheNoticeScreen) {
  const ScreenModel& notice = scripted.display.snapshots.at(1);
  EXPECT_EQ(notice.mode, 0);
  EXPECT_EQ(notice.columns, 80);
  std::vector<std::string> expected = {
      "",
      "                                 T  A  L  V  O",
      "                                      1.2",
      "                                      by",
      "                                 the TALVO team",
      "                                 TALVO Project",
      "                                for instrument makers",
      "                             frets in equal temperament",
      "",
      "                      (C) 2026 the TALVO authors. All rights reserved.",
      "",
      "  TALVO works out where the frets of an equal-tempered instrument go.",
      "Before you cut, check the first few distances against a rule: every distance",
      "is measured from the fret to the bridge, and is rounded to 1/32 inch, to",
      "1/100 centimetre or to the whole millimetre, as the instructions explain.",
      "",
      "If a figure looks wrong or the program misbehaves, please report it to the",
      "TALVO Project with the configuration, the fret count and the scale length",
      "you entered, so that the fault can be found and mended.",
      "",
      "",
      "",
      "                              <SPACE> TO CONTINUE",
  };
  expected.resize(kScreenRows);
  EXPECT_EQ(testing::Picture(notice), expected);
  const std::vector<std::pair<int, int>> colours = {{2, 12}, {3, 9},   {4, 10}, {5, 10}, {6, 10}, {7, 10},
                                                    {8, 10}, {10, 12}, {12, 9}, {13, 9}, {14, 9}, {15, 9},
                                                    {17, 6}, {18, 6},  {19, 6}, {23, 1}};
  for (const auto& [row, colour] : colours) EXPECT_TRUE(testing::AllInColour(notice, row, 1, 80, colour)) << row;
}

}  // namespace TALVO_TEST_FILE
}  // namespace
}  // namespace talvo
