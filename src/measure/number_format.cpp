// Number text in two phases: the rounded digits and exponent first, then their layout.
#include "measure/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "measure/float_chars.h"

namespace talvo {
namespace {

constexpr int kSignificantDigits = 7;
// Enough digits to hold the exact decimal expansion of any single, which is finite.
constexpr int kExactDigits = 120;

struct Decimal {
  std::string digits;  // no trailing zero, at least one digit
  int exponent = 0;    // the value is digits * 10^exponent
};

// Rounds to 7 significant digits with halves going up: only the 8th exact digit
// decides, since the part after the 7th digit is at least half a unit exactly when
// that digit is 5 or more. 1.2399996519... becomes 1.240000 and then 1.24.
Decimal RoundedMagnitude(float magnitude) {
  char text[kExactDigits + 16];
  const auto result = FloatToChars(text, text + sizeof text, static_cast<double>(magnitude),
                                   std::chars_format::scientific, kExactDigits);
  const std::string_view scientific(text, static_cast<std::size_t>(result.ptr - text));
  const auto exponentMark = scientific.find('e');
  std::string exact;
  exact += scientific[0];
  exact += scientific.substr(2, exponentMark - 2);
  int pointExponent = 0;
  const char* exponentText = scientific.data() + exponentMark + 1;
  if (*exponentText == '+') ++exponentText;
  std::from_chars(exponentText, scientific.data() + scientific.size(), pointExponent);

  Decimal decimal{exact.substr(0, kSignificantDigits), pointExponent - (kSignificantDigits - 1)};
  if (exact[kSignificantDigits] >= '5') {
    int position = kSignificantDigits - 1;
    while (position >= 0 && decimal.digits[position] == '9') decimal.digits[position--] = '0';
    if (position >= 0) {
      ++decimal.digits[position];
    } else {
      decimal.digits = "1" + decimal.digits.substr(0, kSignificantDigits - 1);
      ++decimal.exponent;
    }
  }
  while (decimal.digits.size() > 1 && decimal.digits.back() == '0') {
    decimal.digits.pop_back();
    ++decimal.exponent;
  }
  return decimal;
}

std::string ExponentBody(const Decimal& decimal) {
  const int n = static_cast<int>(decimal.digits.size());
  const int power = decimal.exponent + n - 1;
  std::string body(1, decimal.digits[0]);
  if (n > 1) body += "." + decimal.digits.substr(1);
  body += power >= 0 ? "E+" : "E-";
  const int size = std::abs(power);
  body += static_cast<char>('0' + size / 10);
  body += static_cast<char>('0' + size % 10);
  return body;
}

std::string FixedBody(const Decimal& decimal) {
  const int n = static_cast<int>(decimal.digits.size());
  const int wholeDigits = n + decimal.exponent;
  if (wholeDigits <= 0) return "." + std::string(-wholeDigits, '0') + decimal.digits;
  if (wholeDigits < n) return decimal.digits.substr(0, wholeDigits) + "." + decimal.digits.substr(wholeDigits);
  return decimal.digits + std::string(wholeDigits - n, '0');
}

std::string Body(float magnitude) {
  if (magnitude == 0) return "0";
  if (std::isinf(magnitude)) return "INF";
  if (std::isnan(magnitude)) return "NAN";
  const Decimal decimal = RoundedMagnitude(magnitude);
  const int wholeDigits = static_cast<int>(decimal.digits.size()) + decimal.exponent;
  if (std::abs(decimal.exponent) > kSignificantDigits || wholeDigits > kSignificantDigits) {
    return ExponentBody(decimal);
  }
  return FixedBody(decimal);
}

}  // namespace

std::string FormatNumber(float value) {
  const char sign = std::signbit(value) && value != 0 ? '-' : ' ';
  return sign + Body(std::fabs(value)) + ' ';
}

}  // namespace talvo
