// The C++ library's own conversions.
#include "measure/float_chars.h"

namespace talvo {

// No terminating null is written: the returned ptr marks the text's end.
std::to_chars_result FloatToChars(char* first, char* last, double value) { return std::to_chars(first, last, value); }

std::to_chars_result FloatToChars(char* first, char* last, double value, std::chars_format format, int precision) {
  return std::to_chars(first, last, value, format, precision);
}

// A failed reading leaves `value` as the caller set it. Leading blanks and a plus sign are not
// accepted, so callers strip them first.
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value);
}

std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
  return std::from_chars(first, last, value);
}

}  // namespace talvo
