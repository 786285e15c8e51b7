// How many frets: two digit keys, or a dulcimer preset letter, clamped to 12 to 40.
#pragma once

#include <optional>

#include "entry/request_state.h"

namespace talvo {

class Console;

enum class FretCountEntry { Given, Cancelled };

// The short and long dulcimer scales by their keys, S and L in either case.
std::optional<int> DulcimerPreset(Configuration configuration, char letter);

// Asks "HOW MANY  " at row 9, column 36 in green and sets the fret count; "00" cancels.
FretCountEntry EnterFretCount(Console& console, RequestState& state);

}  // namespace talvo
