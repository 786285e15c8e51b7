// The number format's worked examples and boundaries, one case a line.
#include "measure/number_format.h"

#include <gtest/gtest.h>

#include "support/case_name.h"

#include <cfloat>

namespace talvo {
namespace {
namespace TALVO_TEST_FILE {

struct FormatCase {
  float value;
  const char* text;
};

class FormatNumberTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatNumberTest, GivesTheExactText) { EXPECT_EQ(FormatNumber(GetParam().value), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, FormatNumberTest,
    ::testing::Values(FormatCase{0.0F, " 0 "}, FormatCase{-0.0F, " 0 "}, FormatCase{1.0F, " 1 "},
                      FormatCase{2.0F, " 2 "}, FormatCase{15.0F, " 15 "}, FormatCase{25.0F, " 25 "},
                      FormatCase{32.0F, " 32 "}, FormatCase{648.0F, " 648 "}, FormatCase{3.5F, " 3.5 "},
                      FormatCase{45.72F, " 45.72 "}, FormatCase{45.7F, " 45.7 "}, FormatCase{99.99F, " 99.99 "},
                      FormatCase{23.59685707092285F, " 23.59686 "}, FormatCase{2.0F / 3.0F, " .6666667 "},
                      FormatCase{33.33333206176758F, " 33.33333 "}, FormatCase{0.5F, " .5 "},
                      FormatCase{0.05F, " .05 "}, FormatCase{0.000001F, " .000001 "},
                      FormatCase{0.00001234F, " 1.234E-05 "}, FormatCase{0.00000015F, " 1.5E-07 "},
                      FormatCase{9999999.0F, " 9999999 "}, FormatCase{12345678.0F, " 1.234568E+07 "},
                      FormatCase{16777216.0F, " 1.677722E+07 "}, FormatCase{10000000.0F, " 1E+07 "},
                      FormatCase{100000000.0F, " 1E+08 "}, FormatCase{-3.0F, "-3 "}, FormatCase{-0.5F, "-.5 "}),
    [](const auto& test) { return testing::CaseName(test.index, test.param.text); });

INSTANTIATE_TEST_SUITE_P(Boundaries, FormatNumberTest,
                         ::testing::Values(
                             // The 8th digit decides, halves up, on the exact value rather than ties-to-even.
                             FormatCase{16777215.0F, " 1.677722E+07 "}, FormatCase{1.2399996519088745F, " 1.24 "},
                             FormatCase{45.71999740600586F, " 45.72 "}, FormatCase{1234567.0F, " 1234567 "},
                             FormatCase{0.0000123F, " .0000123 "}, FormatCase{9999999.5F, " 1E+07 "},
                             FormatCase{0.125F, " .125 "}, FormatCase{1.0000005F, " 1 "},
                             FormatCase{-12345678.0F, "-1.234568E+07 "}, FormatCase{FLT_MAX, " 3.402823E+38 "},
                             FormatCase{FLT_TRUE_MIN, " 1.401298E-45 "}, FormatCase{0.00000001F, " 1E-08 "},
                             FormatCase{0.0000001F, " .0000001 "}, FormatCase{4.5F, " 4.5 "},
                             FormatCase{64.77F, " 64.77 "}, FormatCase{2.5299198627471924F, " 2.52992 "}),
                         [](const auto& test) { return testing::CaseName(test.index, test.param.text); });

}  // namespace TALVO_TEST_FILE
}  // namespace
}  // namespace talvo
