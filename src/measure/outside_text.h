// Text that comes from outside the program (a file's name, what a file says) made safe
// for every place it lands: a terminal, a table, XML, DXF, JSON and a PDF's text.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "measure/refusal.h"

namespace talvo {

// The text as valid UTF-8 with no control character in it: each byte of a malformed
// sequence, and each control character (C0, DEL and C1), is written as \xNN.
std::string PrintableText(std::string_view text);

bool IsUtf8(std::string_view text);

// A small CSV file's lines that say something (not blank, not a "#" comment), each trimmed
// and with its number, once the text is checked whole: at most `largest` bytes, UTF-8, a
// byte-order mark passed over.
struct CsvLine {
  int number = 0;
  std::string_view text;
};
Checked<std::vector<CsvLine>> CsvLinesOf(std::string_view text, std::size_t largest);

// ISO 8859-1 text in UTF-8: each byte is the code point of its value.
std::string Utf8OfLatin1(std::string_view text);

}  // namespace talvo
