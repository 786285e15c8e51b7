// The two instruction pages reached by "I" at the main menu.
#pragma once

#include <array>
#include <string_view>

namespace talvo {

class Console;

// Body lines as they stand on the screen: page 1 on rows 4 to 21 (its first line from
// column 4), page 2 on rows 3 to 21 from column 1.
extern const std::array<std::string_view, 18> kFirstPageBody;
extern const std::array<std::string_view, 19> kSecondPageBody;

// Page 1, a key, page 2, a key.
void ShowInstructions(Console& console);

}  // namespace talvo
