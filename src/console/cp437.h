// Code page 437: the display's character set, as Unicode for the terminal and back for typed keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace talvo {

// The Unicode character that shows a code page 437 code; 0 and 32 are both a blank.
char32_t Cp437ToUnicode(std::uint8_t code);

// The code page 437 code of a typed character, if the code page holds it. The glyphs
// that stand for control codes (1 to 31 and 127) give none: a typed arrow symbol must
// not act as a control key.
std::optional<std::uint8_t> UnicodeToCp437(char32_t character);

// Appends the UTF-8 form of a Unicode character.
void AppendUtf8(std::string& out, char32_t character);

}  // namespace talvo
