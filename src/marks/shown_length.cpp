// The marks' rounding: every working value is a single, and every number's decimal is
// the one the program's number format shows.
#include "marks/shown_length.h"

#include <cmath>

#include "measure/float_chars.h"
#include "measure/number_format.h"

namespace talvo {
namespace {

constexpr float kThirtySeconds = 32;
constexpr float kHalf = 0.5F;

// Halves go up: r = 1 when the part above the floor is at least one half.
float RoundHalfUp(float value) {
  const float floor = std::floor(value);
  const float roundUp = value - floor >= kHalf ? 1.0F : 0.0F;
  return static_cast<float>(static_cast<double>(floor) + roundUp);
}

}  // namespace

// 25.015625 is 25 and exactly 1/64: t = 0.5 rounds up to 1/32. 25.984375 rounds up to
// 32/32, which is the next whole inch.
InchLength InchLengthOf(float length) {
  const float whole = std::floor(length);
  const float fraction = length - whole;
  const float thirtySeconds = static_cast<float>(static_cast<double>(fraction) * kThirtySeconds);
  if (thirtySeconds < kHalf) return {whole, 0, 1};
  float numerator = RoundHalfUp(thirtySeconds);
  if (numerator == kThirtySeconds) return {static_cast<float>(static_cast<double>(whole) + 1), 0, 1};
  float denominator = kThirtySeconds;
  while (std::fmod(numerator, 2.0F) == 0) {
    numerator /= 2;
    denominator /= 2;
  }
  return {whole, numerator, denominator};
}

// 64.775 is stored as 64.77500152...; times 100 it rounds to exactly 6477.5, so 64.78.
float CentimetresOf(float length) {
  const float hundredths = static_cast<float>(static_cast<double>(length) * 100);
  return static_cast<float>(static_cast<double>(RoundHalfUp(hundredths)) / 100);
}

float MillimetresOf(float length) { return RoundHalfUp(length); }

ShownLength ShownLengthOf(float length, MeasureUnit unit) {
  if (unit == MeasureUnit::Centimetres) return {unit, CentimetresOf(length), 0, 1};
  if (unit == MeasureUnit::Millimetres) return {unit, MillimetresOf(length), 0, 1};
  const InchLength inches = InchLengthOf(length);
  return {unit, inches.wholeInches, inches.numerator, inches.denominator};
}

namespace {

// The program's number text without its sign position and trailing blank: "64.78".
std::string Trimmed(std::string text) {
  const auto first = text.find_first_not_of(' ');
  const auto last = text.find_last_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

}  // namespace

std::string MarkText(const ShownLength& shown) {
  const std::string whole = Trimmed(FormatNumber(shown.whole));
  if (shown.numerator == 0) return whole;
  return whole + " " + Trimmed(FormatNumber(shown.numerator)) + "/" + Trimmed(FormatNumber(shown.denominator));
}

double MarkValue(const ShownLength& shown) {
  const std::string whole = Trimmed(FormatNumber(shown.whole));
  double value = 0;
  FloatFromChars(whole.data(), whole.data() + whole.size(), value);
  return value + static_cast<double>(shown.numerator) / shown.denominator;
}

}  // namespace talvo
