// The digits every build's conversions must give: the shortest text that reads back, a
// format and a precision rounded from the number's exact binary value, and readings with
// their ends and their errors, as C++'s to_chars and from_chars define them.
#include "measure/float_chars.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <system_error>
#include <tuple>

namespace talvo {
namespace {
namespace TALVO_TEST_FILE {

// Pins down the conversions between floating-point numbers and text. Shortest and Formatted hand
// FloatToChars a local buffer and build the string from its start to the returned end, since
// to_chars writes no terminating zero. The reading tests go the other way through FloatFromChars
// and look at the value, the end and the error it reports.
std::string Shortest(double value) {
  char text[64];
  return std::string(text, FloatToChars(text, text + sizeof text, value).ptr);
}

std::string Formatted(double value, std::chars_format format, int precision) {
  // Fixed format writes out each digit before the point, up to 309 for the largest double, so this
  // needs far more room than the shortest form.
  char text[400];
  return std::string(text, FloatToChars(text, text + sizeof text, value, format, precision).ptr);
}

TEST(FloatChars, TheShortestTextThatReadsBackFixedOrScientificWhicheverIsShorter) {
  EXPECT_EQ(Shortest(0.1), "0.1");
  EXPECT_EQ(Shortest(0.1 + 0.2), "0.30000000000000004");
  EXPECT_EQ(Shortest(647.7), "647.7");
  EXPECT_EQ(Shortest(123456789012345680.0), "123456789012345680");
  EXPECT_EQ(Shortest(1e21), "1e+21");
  EXPECT_EQ(Shortest(5e-324), "5e-324");
  EXPECT_EQ(Shortest(-0.0), "-0");
  EXPECT_EQ(Shortest(DBL_MAX), "1.7976931348623157e+308");
}

TEST(FloatChars, AFormatRoundsTheExactBinaryValueHalfToEven) {
  EXPECT_EQ(Formatted(2.675, std::chars_format::fixed, 2), "2.67");  // 2.67499999...
  EXPECT_EQ(Formatted(0.125, std::chars_format::fixed, 2), "0.12");  // exactly half: to even
  EXPECT_EQ(Formatted(1e22, std::chars_format::fixed, 0), "10000000000000000000000");
  // Widening to double is exact, so the extra digits are the single's own: 1.24F holds about
  // 1.2400000095.
  EXPECT_EQ(Formatted(static_cast<double>(1.24F), std::chars_format::scientific, 12), "1.240000009537e+00");
  // With precision 3, general format stays fixed for exponents from -4 to 2: this number has -4,
  // while 1234567 has 6 and turns scientific.
  EXPECT_EQ(Formatted(0.000123456, std::chars_format::general, 3), "0.000123");
  EXPECT_EQ(Formatted(1234567, std::chars_format::general, 3), "1.23e+06");
}

struct Reading {
  const char* text;
  double value;
  std::size_t end;  // how many characters were read
  std::errc error;
};

TEST(FloatChars, ReadingsStopAtTheirEndAndSayWhenOutOfRange) {
  for (const Reading& reading :
       {Reading{"0.1", 0.1, 3, std::errc{}}, Reading{"1.5x", 1.5, 3, std::errc{}},
        Reading{"2.2250738585072014e-308", DBL_MIN, 23, std::errc{}}, Reading{"-1e-3", -0.001, 5, std::errc{}}}) {
    double value = 0;
    const std::string text = reading.text;
    const auto result = FloatFromChars(text.data(), text.data() + text.size(), value);
    EXPECT_EQ(value, reading.value) << text;
    // For "1.5x" the end is 3: the x is left unread, and that is no error.
    EXPECT_EQ(static_cast<std::size_t>(result.ptr - text.data()), reading.end) << text;
    EXPECT_EQ(result.ec, reading.error) << text;
  }
  double huge = 0;
  const std::string past = "1e400";
  EXPECT_EQ(FloatFromChars(past.data(), past.data() + past.size(), huge).ec, std::errc::result_out_of_range);
}

// The largest single is about 3.40282347e38, and text less than half a unit above it still rounds
// to it; 3.4028236e38 lies past that point. 1e-46 is under half the smallest subnormal, about
// 1.4e-45, so it would round to zero and counts as out of range. Reading through a double first
// would round twice.
TEST(FloatChars, ASingleRoundsOnceAndSaysWhenPastItsLargestOrBelowItsSmallest) {
  for (const auto& [text, error, value] :
       {std::tuple{"3.4028234e38", std::errc{}, FLT_MAX}, std::tuple{"1.1754944e-38", std::errc{}, FLT_MIN},
        std::tuple{"3.4028236e38", std::errc::result_out_of_range, 0.0F},
        std::tuple{"1e-46", std::errc::result_out_of_range, 0.0F}}) {
    float read = 0;
    const std::string given = text;
    const auto result = FloatFromChars(given.data(), given.data() + given.size(), read);
    EXPECT_EQ(result.ec, error) << given;
    // The value counts after a successful reading; the 0 in the out-of-range cases is not
    // compared.
    if (error == std::errc{}) {
      EXPECT_EQ(read, value) << given;
    }
  }
}

}  // namespace TALVO_TEST_FILE
}  // namespace
}  // namespace talvo
