// Reading a typed line as a number: the forms taken, the refusals and the range.
#include "measure/number_reader.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include <string>
#include "support/case_name.h"

namespace talvo {
namespace {
namespace TALVO_TEST_FILE {

using Kind = NumberReading::Kind;

struct ReadingCase {
  std::string line;
  Kind kind;
  float value;
};

class ReadNumberLineTest : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(ReadNumberLineTest, ReadsTheLine) {
  const NumberReading reading = ReadNumberLine(GetParam().line);
  EXPECT_EQ(reading.kind, GetParam().kind) << GetParam().line;
  if (GetParam().kind == Kind::Number) {
    EXPECT_EQ(reading.value, GetParam().value) << GetParam().line;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, ReadNumberLineTest,
    ::testing::Values(ReadingCase{"25.5", Kind::Number, 25.5F}, ReadingCase{"", Kind::Number, 0},
                      ReadingCase{"   ", Kind::Number, 0}, ReadingCase{" 2 5 ", Kind::Number, 25},
                      ReadingCase{"\t2\t5", Kind::Number, 25}, ReadingCase{"-4", Kind::Number, -4},
                      ReadingCase{"+4", Kind::Number, 4}, ReadingCase{"1E2", Kind::Number, 100},
                      ReadingCase{"1d2", Kind::Number, 100}, ReadingCase{"1D+2", Kind::Number, 100},
                      ReadingCase{"25e-1", Kind::Number, 2.5F}, ReadingCase{".5", Kind::Number, 0.5F},
                      ReadingCase{"25.", Kind::Number, 25}, ReadingCase{"24.99999999", Kind::Number, 25},
                      ReadingCase{"0.1", Kind::Number, 0.1F}, ReadingCase{"64.775", Kind::Number, 64.775F},
                      ReadingCase{"1E-999999999", Kind::Number, 0}, ReadingCase{"3.4028235E38", Kind::Number, FLT_MAX},
                      ReadingCase{"1.4E-45", Kind::Number, FLT_TRUE_MIN},
                      // FLT_MAX is taken up to half a unit in its last place above it, 2^103, exclusive.
                      ReadingCase{"340282356779733661637539395458142568447", Kind::Number, FLT_MAX},
                      ReadingCase{"0." + std::string(200, '0') + "1E201", Kind::Number, 1},
                      ReadingCase{std::string(100, '0') + "7", Kind::Number, 7}),
    [](const auto& test) { return testing::CaseName(test.index, test.param.line); });

INSTANTIATE_TEST_SUITE_P(
    Refusals, ReadNumberLineTest,
    ::testing::Values(ReadingCase{"abc", Kind::NotANumber, 0}, ReadingCase{"12abc", Kind::NotANumber, 0},
                      ReadingCase{"3,5", Kind::NotANumber, 0}, ReadingCase{"1.2.3", Kind::NotANumber, 0},
                      ReadingCase{".", Kind::NotANumber, 0}, ReadingCase{"-", Kind::NotANumber, 0},
                      ReadingCase{"1E", Kind::NotANumber, 0}, ReadingCase{"E5", Kind::NotANumber, 0},
                      ReadingCase{"--5", Kind::NotANumber, 0}, ReadingCase{"&H1F", Kind::NotANumber, 0},
                      ReadingCase{"25!", Kind::NotANumber, 0}, ReadingCase{"1E2E3", Kind::NotANumber, 0},
                      ReadingCase{"1E39", Kind::Overflow, 0}, ReadingCase{"-1E39", Kind::Overflow, 0},
                      ReadingCase{"3.5E38", Kind::Overflow, 0},
                      ReadingCase{"340282356779733661637539395458142568448", Kind::Overflow, 0},
                      ReadingCase{"1E999999999", Kind::Overflow, 0},
                      ReadingCase{"1E" + std::string(250, '9'), Kind::Overflow, 0},
                      ReadingCase{std::string(60, '9'), Kind::Overflow, 0}),
    [](const auto& test) { return testing::CaseName(test.index, test.param.line); });

TEST(NearestSingleTest, OverflowsFromHalfAUnitAboveTheLargestSingle) {
  const double largest = FLT_MAX;
  EXPECT_EQ(NearestSingle(25.5), 25.5F);
  EXPECT_EQ(NearestSingle(largest), FLT_MAX);
  EXPECT_EQ(NearestSingle(largest + 0x1p103 - 0x1p75), FLT_MAX);
  EXPECT_EQ(NearestSingle(-largest - 0x1p103 + 0x1p75), -FLT_MAX);
  EXPECT_EQ(NearestSingle(largest + 0x1p103), std::nullopt);
  EXPECT_EQ(NearestSingle(-largest - 0x1p103), std::nullopt);
  EXPECT_EQ(NearestSingle(std::numeric_limits<double>::infinity()), std::nullopt);
  EXPECT_EQ(NearestSingle(std::nan("")), std::nullopt);
}

}  // namespace TALVO_TEST_FILE
}  // namespace
}  // namespace talvo
