// A mark on the screen: its numbers in the program's number format, with its blanks.
#pragma once

#include <string>

#include "marks/shown_length.h"

namespace talvo {

// The mark in the program's number format: " 22   23 / 32 ", " 64.78 ", " 614 ".
std::string ShownLengthText(const ShownLength& shown);

}  // namespace talvo
