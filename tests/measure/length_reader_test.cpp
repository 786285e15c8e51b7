// The one grammar of numbers and lengths: the same text read the same way by every option
// and every file, and refused with the same reason.
#include "measure/length_reader.h"

#include <gtest/gtest.h>

#include "frets/string_set.h"
#include "support/case_name.h"

namespace talvo {
namespace {
namespace TALVO_TEST_FILE {

struct LengthCase {
  const char* text;
  double millimetres;
};

class LengthFormTest : public ::testing::TestWithParam<LengthCase> {};

// Every form the full-screen program's numbers take, with each unit: the gauge a string
// set's file gives is read as --gauges reads it.
TEST_P(LengthFormTest, ReadsAsOptionsAndStringSetsDo) {
  const auto option = LengthOption(GetParam().text);
  ASSERT_TRUE(option) << option.refusal().why;
  EXPECT_DOUBLE_EQ(option->Mm(), GetParam().millimetres);
  const auto set =
      ReadStringSet(std::string("pitch,gauge,core,tension,modulus\nE4,") + GetParam().text + ",,73N,steel\n");
  ASSERT_TRUE(set) << set.refusal().why;
  EXPECT_DOUBLE_EQ((*set)[0].gaugeMm, GetParam().millimetres);
}

INSTANTIATE_TEST_SUITE_P(EveryForm, LengthFormTest,
                         ::testing::Values(LengthCase{"0.25mm", 0.25}, LengthCase{"+0.25mm", 0.25},
                                           LengthCase{".25mm", 0.25}, LengthCase{"0.025cm", 0.25},
                                           LengthCase{"0.010in", 0.254}, LengthCase{"0.010\"", 0.254},
                                           LengthCase{"25d-2mm", 0.25}, LengthCase{"2.5E-1mm", 0.25},
                                           LengthCase{" 0.25 mm", 0.25}),
                         [](const auto& test) { return testing::CaseName(test.index, test.param.text); });

TEST(LengthReaderTest, RefusesWithTheReasonAMakerCanAct) {
  EXPECT_EQ(LengthOption("0.6").refusal().why, "'0.6' has no unit: give 0.6mm or 0.6in");
  EXPECT_EQ(LengthOption("0 .6mm").refusal().why, "'0 .6mm' is not a length such as 0.6mm or 0.023in");
  EXPECT_EQ(BoundedLength("30mm", {0.1, 25, true}).refusal().why, "'30mm' is not a length from 0.1 to 25 mm");
  EXPECT_EQ(BoundedLength("0mm", {0, 10}).refusal().why, "'0mm' is not a length above 0 and up to 10 mm");
  EXPECT_EQ(BoundedLength("0mm", {0, 10, true})->Mm(), 0);
}

TEST(LengthReaderTest, NumbersAndCountsHaveOneGrammar) {
  EXPECT_EQ(NumberOf("3d2")->value, 300);
  EXPECT_EQ(NumberOf("+3")->value, 3);
  EXPECT_TRUE(!NumberOf("+-3"));
  EXPECT_TRUE(!NumberOf("2 5"));
  EXPECT_EQ(NumberOf("1e39").refusal().why, "'1e39' is past the range of the program's numbers");
  EXPECT_EQ(*(FactorOf("100/98")), 100.0 / 98);
  EXPECT_EQ(WholeNumberOf("12"), 12);
  EXPECT_EQ(WholeNumberOf("12.0"), std::nullopt);
  EXPECT_EQ(NumberBefore("7.4kgf", "kgf"), 7.4);
  EXPECT_EQ(NumberBefore("kgf", "kgf"), std::nullopt);
}

}  // namespace TALVO_TEST_FILE
}  // namespace
}  // namespace talvo
