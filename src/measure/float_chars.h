// Floating-point numbers to and from text: the one place the program converts them, as the
// C++ library's to_chars and from_chars do (the shortest text that reads back, or a format
// and a precision; a reading's end and its error). A build whose library has no floating-
// point to_chars and from_chars gives the same digits from an implementation of its own
// behind these four.
#pragma once

#include <charconv>

namespace talvo {

std::to_chars_result FloatToChars(char* first, char* last, double value);
std::to_chars_result FloatToChars(char* first, char* last, double value, std::chars_format format, int precision);
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value);
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value);

}  // namespace talvo
