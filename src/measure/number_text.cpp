// Number text for files and messages: the shortest decimal, or a fixed number of places.
#include "measure/number_text.h"

#include <array>
#include <cmath>

#include "measure/float_chars.h"

namespace talvo {

std::string FixedNumber(double value, int decimals) {
  std::array<char, 64> buffer{};
  const auto result =
      FloatToChars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
  std::string text(buffer.data(), result.ptr);
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

namespace {

// The significant digits of a number's text: "0.0123" and "1.23e-02" have three.
int SignificantDigits(std::string_view text) {
  int digits = 0;
  bool leading = true;
  for (const char character : text) {
    if (character == 'e') break;
    if (character < '0' || character > '9') continue;
    leading = leading && character == '0';
    digits += leading ? 0 : 1;
  }
  return digits;
}

}  // namespace

std::string ExactNumber(double value) {
  if (std::abs(value) <= 1e-12) return "0";
  std::array<char, 64> buffer{};
  // The double's own shortest decimal is the answer unless one of fewer digits lies within
  // 1e-12: which needs its last digit's place to be finer than 1e-12.
  const auto exact = FloatToChars(buffer.data(), buffer.data() + buffer.size(), value);
  const int magnitude = static_cast<int>(std::floor(std::log10(std::abs(value))));
  if (SignificantDigits(std::string_view(buffer.data(), exact.ptr - buffer.data())) < magnitude + 13) {
    return std::string(buffer.data(), exact.ptr);
  }
  const auto rounded = [&](int digits) {
    const auto result =
        FloatToChars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, digits);
    double read = 0;
    FloatFromChars(buffer.data(), result.ptr, read);
    return read;
  };
  // The fewest digits within 1e-12: more digits are never further off, so a binary search
  // finds them (17 always read back exactly).
  int fewest = 1, most = 17;
  while (fewest < most) {
    const int middle = (fewest + most) / 2;
    if (std::abs(rounded(middle) - value) <= 1e-12) {
      most = middle;
    } else {
      fewest = middle + 1;
    }
  }
  // The shortest form of that decimal: 647.7 rather than 6.477e+02.
  const auto shortest = FloatToChars(buffer.data(), buffer.data() + buffer.size(), rounded(fewest));
  return std::string(buffer.data(), shortest.ptr);
}

double TidyNumber(double value) {
  const std::string text = ExactNumber(value);
  double read = 0;
  FloatFromChars(text.data(), text.data() + text.size(), read);
  return read;
}

std::string SignedNumber(double value, int decimals) {
  const std::string text = FixedNumber(value, decimals);
  return text.front() == '-' ? text : "+" + text;
}

}  // namespace talvo
