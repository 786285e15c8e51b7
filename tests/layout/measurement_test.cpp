// Fret line text: the worked examples to the character, and the rounding edges.
#include "layout/measurement.h"

#include <gtest/gtest.h>

#include "support/case_name.h"

#include <algorithm>

#include "layout/fret_table.h"
#include "measure/number_format.h"
#include "support/screen_picture.h"
#include "support/scripted_console.h"

namespace talvo {
namespace {
namespace TALVO_TEST_FILE {

// Checks the text of a fret line and the rounding of inches, apart from the walk up the string.
// FretRowTest takes a LineCase, builds one row from its running length, prints it and reads the
// screen back at the place for its counter. InchFormTest needs no console and compares the text of
// a length in inches directly. The case tables hold the worked numbers, and the test bodies hold
// the rules that apply to each case.
struct LineCase {
  const char* name;
  Configuration configuration;
  int fretCounter;
  float scaleLength;  // decides the unit
  // Given outright rather than walked to from the scale length, so a case can hold a value no walk
  // gives, such as -3.5.
  float runningLength;
  // Includes the blanks round each number; a minus takes the place of the leading blank, as in
  // "...-4".
  std::string text;
};

class FretRowTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(FretRowTest, PrintsTheLineAtItsPlace) {
  const LineCase& c = GetParam();
  testing::ScriptedConsole scripted;
  PrintFretRow(scripted.console,
               FretRowAt({c.configuration, 40, c.scaleLength, std::nullopt}, c.fretCounter, 0, c.runningLength));
  const ScreenPlace place = RowPlace(c.fretCounter);
  // The place is read by cells, so bytes would count too many: ½ is the bytes C2 BD, and BD is
  // skipped as a continuation byte, so "6½..." counts five cells, not six.
  const auto cells = static_cast<int>(std::count_if(c.text.begin(), c.text.end(), [](char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;  // one cell per character, not per UTF-8 byte
  }));
  // The eight cells after the text must be blank, which catches a line that runs on too far.
  EXPECT_EQ(testing::TextAt(scripted.Screen(), place.row, place.column, cells + 8), c.text + std::string(8, ' '));
  EXPECT_EQ(scripted.console.CursorRow(), place.row + 1);
  EXPECT_EQ(scripted.console.CursorColumn(), 1);
}

// Two bytes of UTF-8, the form in which the screen is read back, unlike the one-byte code in the
// labels.
const std::string kHalf = "½";

// Inches go to the nearest 32nd in lowest terms: 24.0688 has 2.2 thirty-seconds, so 2 / 32, shown
// as 1 / 16. A negative length takes its whole part downwards: -3.5 is -4 and 1 / 2. Centimetres
// go to two decimals without trailing zeros, so 32.499996 shows 32.5, and millimetres to the
// nearest whole, 613.518 to 614.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, FretRowTest,
    ::testing::Values(
        LineCase{"HeaderHalfInch", Configuration::Diatonic, 0, 25.5F, 25.5F, " LEN... 25   1 / 2 "},
        LineCase{"HeaderWholeInches", Configuration::Chromatic, 0, 25, 25, " LEN... 25 "},
        LineCase{"HeaderThird", Configuration::ModifiedDiatonic, 0, 25.33333396911621F, 25.33333396911621F,
                 " LEN... 25   11 / 32 "},
        LineCase{"HeaderCentimetres", Configuration::Chromatic, 0, 65, 65, " LEN... 65 "},
        LineCase{"HeaderCentimetreFraction", Configuration::Chromatic, 0, 64.77F, 64.77F, " LEN... 64.77 "},
        LineCase{"HeaderMillimetres", Configuration::Chromatic, 0, 650, 650, " LEN... 650 "},
        LineCase{"Chromatic1", Configuration::Chromatic, 1, 25.5F, 24.06879425048828F, " 1 ... 24   1 / 16 "},
        LineCase{"Chromatic2", Configuration::Chromatic, 2, 25.5F, 22.71791648864746F, " 2 ... 22   23 / 32 "},
        LineCase{"Chromatic12", Configuration::Chromatic, 12, 25.5F, 12.749998092651367F, " 12 ... 12   3 / 4 "},
        LineCase{"Chromatic21", Configuration::Chromatic, 21, 25.5F, 7.581193447113037F, " 21 ... 7   19 / 32 "},
        LineCase{"Chromatic40", Configuration::Chromatic, 40, 25.5F, 2.5299198627471924F, " 40 ... 2   17 / 32 "},
        LineCase{"Modified1", Configuration::ModifiedDiatonic, 1, 25.5F, 22.71791648864746F, "1.... 22   23 / 32 "},
        LineCase{"Modified7", Configuration::ModifiedDiatonic, 7, 25.5F, 13.50815200805664F,
                 "6" + kHalf + "... 13   1 / 2 "},
        LineCase{"Modified10", Configuration::ModifiedDiatonic, 10, 25.5F, 10.11967945098877F, " 9.... 10   1 / 8 "},
        LineCase{"Centimetres1", Configuration::Chromatic, 1, 65, 61.351829528808594F, " 1 ... 61.35 "},
        LineCase{"Centimetres12", Configuration::Chromatic, 12, 65, 32.499996185302734F, " 12 ... 32.5 "},
        LineCase{"Millimetres1", Configuration::Chromatic, 1, 650, 613.518310546875F, " 1 ... 614 "},
        LineCase{"Millimetres12", Configuration::Chromatic, 12, 650, 325.0000305175781F, " 12 ... 325 "},
        LineCase{"Millimetres21", Configuration::Chromatic, 21, 650, 193.24620056152344F, " 21 ... 193 "},
        LineCase{"NegativeInches", Configuration::Chromatic, 1, 25, -3.5F, " 1 ...-4   1 / 2 "},
        LineCase{"HugeMillimetres", Configuration::Diatonic, 0, 100000000, 100000000, " LEN... 1E+08 "},
        LineCase{"DiatonicShowsTheNumber", Configuration::Diatonic, 10, 25.5F, 10.11967945098877F,
                 " 10 ... 10   1 / 8 "}),
    [](const ::testing::TestParamInfo<LineCase>& test) { return std::string(test.param.name); });

struct InchCase {
  float length;
  std::string text;
};

class InchFormTest : public ::testing::TestWithParam<InchCase> {};

// Names the unit outright, so small, negative and huge lengths are still written as inches.
std::string InchText(float length) { return ShownLengthText(ShownLengthOf(length, MeasureUnit::Inches)); }

TEST_P(InchFormTest, RoundsToTheNearest32nd) { EXPECT_EQ(InchText(GetParam().length), GetParam().text); }

// 25.015625 is 25 and exactly half a 32nd, which goes up; 25.0156 falls just short and shows 25.
// 25.984375 rounds to 32 / 32 and carries into 26. -0.01 is -1 plus 0.99, which carries to 0,
// while -0.03 is -1 plus 0.97, or 31 / 32. Two cases expect " 26 ", so the text alone could not
// name the tests: GoogleTest demands unique names.
INSTANTIATE_TEST_SUITE_P(Edges, InchFormTest,
                         ::testing::Values(InchCase{25.015625F, " 25   1 / 32 "}, InchCase{25.0156F, " 25 "},
                                           InchCase{25.984375F, " 26 "}, InchCase{25.99F, " 26 "}, InchCase{2, " 2 "},
                                           InchCase{0.75F, " 0   3 / 4 "}, InchCase{-3.5F, "-4   1 / 2 "},
                                           InchCase{25.25F, " 25   1 / 4 "}, InchCase{25.0625F, " 25   1 / 16 "},
                                           InchCase{25.96875F, " 25   31 / 32 "}, InchCase{36, " 36 "},
                                           InchCase{0, " 0 "}, InchCase{-0.01F, " 0 "},
                                           InchCase{-0.03F, "-1   31 / 32 "}, InchCase{-1E30F, "-1E+30 "}),
                         [](const auto& test) { return testing::CaseName(test.index, test.param.text); });

}  // namespace TALVO_TEST_FILE
}  // namespace
}  // namespace talvo
