// The scale length: a number, and for whole inches a numerator and a denominator.
#pragma once

#include <optional>

#include "entry/request_state.h"

namespace talvo {

class Console;

// Asks "SCALE" (and "Numerator", "Denominator" for a whole number of 36 or less) in
// brown, and sets the scale length. Only a finite
// single ever becomes the scale length.
void EnterScaleLength(Console& console, RequestState& state);

}  // namespace talvo
