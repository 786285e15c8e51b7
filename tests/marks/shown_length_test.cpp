// The marks' rounding in each unit, and the mark as a person writes it.
#include "marks/shown_length.h"

#include <gtest/gtest.h>

#include "measure/number_format.h"

namespace talvo {
namespace {
namespace TALVO_TEST_FILE {

TEST(CentimetreFormTest, HalfHundredthsRoundUp) {
  EXPECT_EQ(FormatNumber(CentimetresOf(45.125F)), " 45.13 ");
  EXPECT_EQ(FormatNumber(CentimetresOf(64.775F)), " 64.78 ");
  EXPECT_EQ(FormatNumber(CentimetresOf(32.50F)), " 32.5 ");
  EXPECT_EQ(FormatNumber(CentimetresOf(65.00F)), " 65 ");
  EXPECT_EQ(FormatNumber(CentimetresOf(45.124F)), " 45.12 ");
}

TEST(MillimetreFormTest, HalfMillimetresRoundUp) {
  EXPECT_EQ(MillimetresOf(649.5F), 650);
  EXPECT_EQ(MillimetresOf(648.6F), 649);
  EXPECT_EQ(MillimetresOf(648.4F), 648);
  EXPECT_EQ(FormatNumber(MillimetresOf(12345678)), " 1.234568E+07 ");
}

TEST(MarkTextTest, WrittenAsAPersonWritesItWithTheDecimalItShows) {
  const ShownLength inches = ShownLengthOf(22.71791648864746F, MeasureUnit::Inches);
  EXPECT_EQ(MarkText(inches), "22 23/32");
  EXPECT_EQ(MarkValue(inches), 22.71875);
  const ShownLength centimetres = ShownLengthOf(64.775F, MeasureUnit::Centimetres);
  EXPECT_EQ(MarkText(centimetres), "64.78");
  EXPECT_EQ(MarkValue(centimetres), 64.78);  // the decimal, not the single 64.77999878
  EXPECT_EQ(MarkText(ShownLengthOf(613.518310546875F, MeasureUnit::Millimetres)), "614");
  EXPECT_EQ(MarkText(ShownLengthOf(0.75F, MeasureUnit::Inches)), "0 3/4");
}

}  // namespace TALVO_TEST_FILE
}  // namespace
}  // namespace talvo
