// Reading a typed line as a number, the way the line input takes it.
#include "measure/number_reader.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <string>

#include "measure/float_chars.h"

namespace talvo {
namespace {

bool IsDigit(char character) { return character >= '0' && character <= '9'; }

// Exponent digits beyond this already put any mantissa far outside the single range.
constexpr long long kExponentLimit = 100000;

struct Scanner {
  std::string_view text;
  std::size_t position = 0;

  bool AtEnd() const { return position == text.size(); }
  bool Take(std::string_view choices) {
    if (AtEnd() || choices.find(text[position]) == std::string_view::npos) return false;
    ++position;
    return true;
  }
};

// The value of a well-formed number: significant digits, their power of ten and a sign.
NumberReading ReadingOf(bool negative, std::string digits, long long power) {
  const auto firstNonZero = digits.find_first_not_of('0');
  const float zero = negative ? -0.0F : 0.0F;
  if (firstNonZero == std::string::npos) return {NumberReading::Kind::Number, zero};
  digits.erase(0, firstNonZero);
  const long long leadingPower = power + static_cast<long long>(digits.size()) - 1;
  const std::string text = digits + "e" + std::to_string(power);
  float magnitude = 0;
  // from_chars rounds once to the nearest single and says when that is beyond its
  // range: past the largest single (an overflow) or below the smallest (zero).
  const auto result = FloatFromChars(text.data(), text.data() + text.size(), magnitude);
  if (result.ec == std::errc::result_out_of_range) {
    if (leadingPower > 0) return {NumberReading::Kind::Overflow, 0};
    magnitude = 0;
  }
  return {NumberReading::Kind::Number, negative ? -magnitude : magnitude};
}

// Digits with at most one point: "25.5" gives the digits 255 and the power -1.
bool ScanMantissa(Scanner& scanner, std::string& digits, long long& power) {
  bool seenPoint = false;
  for (; !scanner.AtEnd(); ++scanner.position) {
    const char character = scanner.text[scanner.position];
    if (IsDigit(character)) {
      digits += character;
      if (seenPoint) --power;
    } else if (character == '.' && !seenPoint) {
      seenPoint = true;
    } else {
      break;
    }
  }
  return !digits.empty();
}

// A sign and digits after E or D; a huge exponent is held at a bound far past the range.
bool ScanExponent(Scanner& scanner, long long& power) {
  const bool negative = scanner.Take("-");
  if (!negative) scanner.Take("+");
  long long exponent = 0;
  bool anyDigit = false;
  while (!scanner.AtEnd() && IsDigit(scanner.text[scanner.position])) {
    exponent = std::min(exponent * 10 + (scanner.text[scanner.position++] - '0'), kExponentLimit);
    anyDigit = true;
  }
  power += negative ? -exponent : exponent;
  return anyDigit;
}

}  // namespace

NumberReading ReadNumberLine(std::string_view line) {
  std::string compact;
  for (const char character : line) {
    if (character != ' ' && character != '\t') compact += character;
  }
  if (compact.empty()) return {NumberReading::Kind::Number, 0};

  Scanner scanner{compact};
  const bool negative = scanner.text[0] == '-';
  scanner.Take("+-");
  std::string digits;
  long long power = 0;
  if (!ScanMantissa(scanner, digits, power)) return {};
  if (scanner.Take("EeDd") && !ScanExponent(scanner, power)) return {};
  if (!scanner.AtEnd()) return {};
  return ReadingOf(negative, digits, power);
}

std::optional<float> NearestSingle(double value) {
  constexpr double kOverflowBound = static_cast<double>(FLT_MAX) + 0x1p103;
  if (!std::isfinite(value) || std::fabs(value) >= kOverflowBound) return std::nullopt;
  if (std::fabs(value) > static_cast<double>(FLT_MAX)) return value > 0 ? FLT_MAX : -FLT_MAX;
  return static_cast<float>(value);
}

}  // namespace talvo
