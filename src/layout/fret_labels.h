// The names of the frets in the modified diatonic configuration: "1." to "35.", with the
// added fret of each octave named by a half number ("6" and the half sign, code 171).
#pragma once

#include <optional>
#include <string>

#include "entry/request_state.h"

namespace talvo {

inline constexpr char kHalfSign = static_cast<char>(171);

// The label of a whole counter from 1 to 40; none for any other counter.
std::optional<std::string> FretLabelFor(float counter);

// Sets the fret label from the fret counter; a counter below 2 gives "1.", and one that
// names no fret leaves the label as it was.
void UpdateFretLabel(RequestState& state);

}  // namespace talvo
