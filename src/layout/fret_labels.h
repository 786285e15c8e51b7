// The names of the frets in the modified diatonic configuration: "1." to "35.", with the
// added fret of each octave named by a half number ("6" and the half sign, code 171).
#pragma once

#include <optional>
#include <string>

namespace talvo {

inline constexpr char kHalfSignCode = static_cast<char>(171);  // the code page's ½

// The label of a counter from 1 to 40; none for any other counter.
std::optional<std::string> FretLabelFor(int counter);

}  // namespace talvo
