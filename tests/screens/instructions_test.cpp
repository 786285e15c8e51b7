// The two instruction pages as pictures of the screen, with their colours.
#include "screens/instructions.h"

#include <gtest/gtest.h>

#include "console/pc_keys.h"
#include "screens/program_flow.h"
#include "support/screen_picture.h"
#include "support/scripted_console.h"

namespace talvo {
namespace {
namespace TALVO_TEST_FILE {

using testing::RowText;

struct PagesRun {
  PagesRun() { RunProgram(scripted.console); }
  const ScreenModel& Page(int number) const { return scripted.display.snapshots.at(2 + number); }
  testing::ScriptedConsole scripted{{" ", " ", "i", ExtendedKey(scan::kF1), "\r", "I", "q"}};
};

std::vector<std::string> Padded(std::vector<std::string> rows) {
  rows.resize(kScreenRows);
  return rows;
}

TEST(InstructionsTest, PageOne) {
  PagesRun run;
  const ScreenModel& page = run.Page(1);
  const std::vector<std::string> expected = {
      "",
      "                                 INSTRUCTIONS",
      "",
      "   TALVO determines the fret spacing of any fretted instrument that uses",
      "the equal-tempered scale. Guitars, banjos, mandolins, lutes and the other",
      "traditional chromatic instruments use the chromatic configuration.",
      "Appalachian dulcimers use the diatonic configuration, unless the optional",
      "fret is placed a major seventh above the open string; in that case the",
      "modified diatonic configuration gives the right dimensions.",
      "   First choose the configuration from the opening menu. Then enter the",
      "number of frets to be installed, as two digits. The maximum is 40 and the",
      "minimum is 12; a number that is too high or too low is changed to 40 or 12.",
      "Then enter the scale, which is the length of string from the bridge to the",
      "nut.",
      "   Press Enter (or Return) after the scale. A scale of 36 or less is taken",
      "to be in inches. When it is a whole number, a fraction of an inch is then",
      "asked for, first the numerator and then the denominator; if no numerator",
      "is entered, no denominator is asked for. A scale over 36 and under 100 is",
      "taken to be metric, in centimetres: no fraction can be entered, but the",
      "scale may have decimals. A scale of 100 or more is taken to be in",
      "millimetres.",
      "",
      "                              <SPACE> TO CONTINUE",
  };
  EXPECT_EQ(testing::Picture(page), Padded(expected));
  for (int row = 2; row <= 21; ++row) EXPECT_TRUE(testing::AllInColour(page, row, 1, 80, 3)) << row;
  EXPECT_TRUE(testing::AllInColour(page, 23, 1, 80, 1));
}

TEST(InstructionsTest, PageTwoThenTheMenuAndAgainFromTheTop) {
  PagesRun run;
  const ScreenModel& page = run.Page(2);
  const std::vector<std::string> expected = {
      "",
      "                               MORE INSTRUCTIONS",
      "",
      "   The table is printed to the nearest 1/32 of an inch for inches, to the",
      "nearest 1/100 of a centimetre for centimetres and to the nearest millimetre",
      "for millimetres. All measurements on the screen are from fret to bridge.",
      "   In the diatonic and modified diatonic configurations, entering S instead",
      "of a number selects the standard short dulcimer scale of 14 frets, and L",
      "selects the standard long dulcimer scale of 17 frets. In the modified",
      "diatonic configuration the actual number of frets is one per octave more",
      "than the last numbered fret suggests, so the short scale has 16 frets and",
      "the long scale has 19; these counts appear on the screen when selected.",
      "The frets are numbered as if diatonic, and the optional fret of each octave",
      "is numbered six and a half, thirteen and a half, and so on. The number you",
      "enter is the number of frets, not the number given to the last fret: all",
      "frets are counted, the optional ones included, so 16 frets in the modified",
      "diatonic configuration end with the fret numbered 14.",
      "   A choice made at the main menu can be cancelled by entering two zeros.",
      "",
      "   Every effort has been made to make TALVO self-contained and useful. We",
      "hope that you find it friendly and of use.",
      "",
      "                              <SPACE> TO CONTINUE",
  };
  EXPECT_EQ(testing::Picture(page), Padded(expected));
  for (int row = 2; row <= 21; ++row) EXPECT_TRUE(testing::AllInColour(page, row, 1, 80, 3)) << row;
  EXPECT_TRUE(testing::AllInColour(page, 23, 1, 80, 1));
  EXPECT_EQ(RowText(run.Page(3), 9), std::string(37, ' ') + "`Q'=QUIT");
  EXPECT_EQ(testing::Picture(run.Page(4)), testing::Picture(run.Page(1)));
}

}  // namespace TALVO_TEST_FILE
}  // namespace
}  // namespace talvo
