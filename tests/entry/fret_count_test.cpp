// The fret count entry's end states: presets, typed counts, clamping and the cancel.
#include "entry/fret_count.h"

#include <gtest/gtest.h>

#include "support/screen_picture.h"
#include "support/scripted_console.h"

namespace talvo {
namespace {
namespace TALVO_TEST_FILE {

using testing::TextAt;

// Each case plays scripted keys into the fret count entry under one configuration, then checks the
// result, the count left in the RequestState, and the text and colour of row 9. The table's cases
// share one parameterised test. Two plain tests cover what the table has no field for: a digit
// echoed on row 10, and the screen while the entry is still waiting for keys.
struct CountCase {
  // Ends up in the test's own name, so it must be unique in the table and free of spaces and
  // punctuation.
  const char* name;
  Configuration configuration;
  std::vector<std::string> keys;
  FretCountEntry result;
  int fretCount;
  std::string row9;  // from column 36
};

class FretCountTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(FretCountTest, EndsAsTheCaseSays) {
  const CountCase& c = GetParam();
  testing::ScriptedConsole scripted(c.keys);
  RequestState state;
  state.configuration = c.configuration;
  EXPECT_EQ(EnterFretCount(scripted.console, state), c.result);
  EXPECT_EQ(state.fretCount, c.fretCount);
  // Columns 36 to 80 are 45 cells, so the padding also proves that nothing else stands to the
  // right. A row9 longer than 45 characters would wrap the unsigned subtraction.
  EXPECT_EQ(TextAt(scripted.Screen(), 9, 36, 45), c.row9 + std::string(45 - c.row9.size(), ' '));
  EXPECT_TRUE(testing::AllInColour(scripted.Screen(), 9, 36, 45, 2));
  if (c.result == FretCountEntry::Given) {
    EXPECT_EQ(scripted.console.CursorRow(), 10);
    EXPECT_EQ(scripted.console.CursorColumn(), 1);
    EXPECT_EQ(scripted.Screen().textColour, 2);
  }
}

// Typed digits start at column 46, but a preset's number starts at 47, hence three spaces before
// 14 and two before 25. Counts outside 12 to 40 are clamped and a message replaces the prompt: 05
// gives 12 and 41 gives 40, while 12 and 40 pass without one. In ModifiedDiatonic a first key that
// is no preset is echoed and a letter counts as zero, so X5 is raised to 12 and X0 cancels.
INSTANTIATE_TEST_SUITE_P(
    EndStates, FretCountTest,
    ::testing::Values(
        CountCase{"DiatonicShort", Configuration::Diatonic, {"S"}, FretCountEntry::Given, 14, "HOW MANY   14"},
        CountCase{"DiatonicShortLower", Configuration::Diatonic, {"s"}, FretCountEntry::Given, 14, "HOW MANY   14"},
        CountCase{"DiatonicLong", Configuration::Diatonic, {"l"}, FretCountEntry::Given, 17, "HOW MANY   17"},
        CountCase{"ModifiedShort", Configuration::ModifiedDiatonic, {"s"}, FretCountEntry::Given, 16, "HOW MANY   16"},
        CountCase{"ModifiedLong", Configuration::ModifiedDiatonic, {"L"}, FretCountEntry::Given, 19, "HOW MANY   19"},
        CountCase{"TwoDigits", Configuration::Chromatic, {"2", "5"}, FretCountEntry::Given, 25, "HOW MANY  25"},
        CountCase{"Minimum", Configuration::Diatonic, {"0", "5"}, FretCountEntry::Given, 12, "MINIMUM IS 12"},
        CountCase{"Maximum", Configuration::Chromatic, {"9", "9"}, FretCountEntry::Given, 40, "MAXIMUM IS 40"},
        CountCase{"FortyOne", Configuration::ModifiedDiatonic, {"4", "1"}, FretCountEntry::Given, 40, "MAXIMUM IS 40"},
        CountCase{"Forty", Configuration::Diatonic, {"4", "0"}, FretCountEntry::Given, 40, "HOW MANY  40"},
        CountCase{"Twelve", Configuration::Diatonic, {"1", "2"}, FretCountEntry::Given, 12, "HOW MANY  12"},
        CountCase{"CancelDiatonic", Configuration::Diatonic, {"0", "0"}, FretCountEntry::Cancelled, 0, "HOW MANY  00"},
        CountCase{
            "CancelChromatic", Configuration::Chromatic, {"0", "0"}, FretCountEntry::Cancelled, 0, "HOW MANY  00"},
        CountCase{"CancelModified",
                  Configuration::ModifiedDiatonic,
                  {"0", "0"},
                  FretCountEntry::Cancelled,
                  0,
                  "HOW MANY  00"},
        CountCase{"ChromaticIgnoresPresets",
                  Configuration::Chromatic,
                  {"S", "L", "3", "0"},
                  FretCountEntry::Given,
                  30,
                  "HOW MANY  30"},
        CountCase{"IgnoredKeysThenPreset",
                  Configuration::Diatonic,
                  {"x", ExtendedKey(scan::kF1), "S"},
                  FretCountEntry::Given,
                  14,
                  "HOW MANY   14"},
        CountCase{"SecondKeyMustBeADigit",
                  Configuration::Diatonic,
                  {"2", "X", "S", ExtendedKey(scan::kUp), "5"},
                  FretCountEntry::Given,
                  25,
                  "HOW MANY  25"},
        CountCase{"ModifiedEchoesAnyFirstKey",
                  Configuration::ModifiedDiatonic,
                  {"X", "5"},
                  FretCountEntry::Given,
                  12,
                  "MINIMUM IS 12"},
        CountCase{"ModifiedLetterThenZeroCancels",
                  Configuration::ModifiedDiatonic,
                  {"X", "0"},
                  FretCountEntry::Cancelled,
                  0,
                  "HOW MANY  X0"},
        CountCase{"ModifiedFunctionKeyShowsTwoCells",
                  Configuration::ModifiedDiatonic,
                  {ExtendedKey(scan::kF1), "0"},
                  FretCountEntry::Cancelled,
                  0,
                  "HOW MANY   ;0"}),
    [](const ::testing::TestParamInfo<CountCase>& test) { return std::string(test.param.name); });

// The echoed Enter moves the cursor to row 10, so the 7 lands there at column 1. The count is
// below the minimum and becomes 12, with the message still on row 9.
TEST(FretCountTest, ModifiedEnterAsFirstKeyPutsTheDigitOnTheNextRow) {
  testing::ScriptedConsole scripted({"\r", "7"});
  RequestState state;
  state.configuration = Configuration::ModifiedDiatonic;
  EXPECT_EQ(EnterFretCount(scripted.console, state), FretCountEntry::Given);
  EXPECT_EQ(state.fretCount, 12);
  EXPECT_EQ(TextAt(scripted.Screen(), 9, 36, 13), "MINIMUM IS 12");
  EXPECT_EQ(testing::RowText(scripted.Screen(), 10), "7");
}

TEST(FretCountTest, ThePromptWaitsAtColumn46) {
  testing::ScriptedConsole scripted({"2", "5"});
  RequestState state;
  state.configuration = Configuration::Diatonic;
  EnterFretCount(scripted.console, state);
  // The first snapshot has no key echoed yet and the second has the 2 in column 46. Both exist
  // only once the entry has run.
  const ScreenModel& firstWait = scripted.display.snapshots.front();
  EXPECT_EQ(TextAt(firstWait, 9, 36, 11), "HOW MANY   ");
  EXPECT_EQ(firstWait.cursorColumn, 46);
  EXPECT_EQ(TextAt(scripted.display.snapshots[1], 9, 36, 11), "HOW MANY  2");
}

}  // namespace TALVO_TEST_FILE
}  // namespace
}  // namespace talvo
