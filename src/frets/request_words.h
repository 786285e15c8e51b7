// The words the workshop command reads and writes for each kind of value: one table a
// kind, read both ways, so that what the options take and what the files say can never
// drift apart.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "frets/board_request.h"
#include "frets/dulcimer_frets.h"
#include "marks/fret_request.h"
#include "measure/named.h"

namespace talvo {

// Pairs each value of a kind with two texts, a word and a title, in fixed tables that need no
// set-up at run time. Code looks a value up with NamedOf and takes the text it needs, as the two
// functions at the end do for configurations. The modified diatonic row is the only one whose two
// texts differ. The array sizes are written by hand: raise the size with each new row, as too
// small a size does not compile and too large a one leaves blank rows at the end.
inline constexpr std::array<Named<Configuration>, 3> kConfigurationWords = {{
    {Configuration::Diatonic, "diatonic", "diatonic"},
    {Configuration::ModifiedDiatonic, "modified", "modified diatonic"},
    {Configuration::Chromatic, "chromatic", "chromatic"},
}};

inline constexpr std::array<Named<DulcimerScale>, 2> kDulcimerScaleWords = {{
    {DulcimerScale::Short, "short", "short"},
    {DulcimerScale::Long, "long", "long"},
}};

inline constexpr std::array<Named<bool>, 2> kLabelWords = {{{false, "half", "half"}, {true, "plus", "plus"}}};

inline constexpr std::array<Named<StringSpacing>, 2> kSpacingWords = {
    {{StringSpacing::Equal, "equal", "equal"}, {StringSpacing::Proportional, "proportional", "proportional"}}};

inline constexpr std::array<Named<FretletStyle>, 3> kFretletWords = {{{FretletStyle::Polyline, "polyline", "polyline"},
                                                                      {FretletStyle::Separate, "separate", "separate"},
                                                                      {FretletStyle::Merge, "merge", "merge"}}};

// Keyed by a bool: true stands for just and false for equal, so swapping the keys would reverse
// the meaning without a compile error.
inline constexpr std::array<Named<bool>, 2> kIntonationWords = {{{false, "equal", "equal"}, {true, "just", "just"}}};

inline constexpr std::array<Named<DulcimerMode>, 7> kModeWords = {
    {{DulcimerMode::Ionian, "ionian", "ionian"},
     {DulcimerMode::Dorian, "dorian", "dorian"},
     {DulcimerMode::Phrygian, "phrygian", "phrygian"},
     {DulcimerMode::Lydian, "lydian", "lydian"},
     {DulcimerMode::Mixolydian, "mixolydian", "mixolydian"},
     {DulcimerMode::Aeolian, "aeolian", "aeolian"},
     {DulcimerMode::Locrian, "locrian", "locrian"}}};

// The lookup's result is used without a test, so every Configuration value needs its row in the
// table.
inline const char* ConfigurationWord(Configuration configuration) {
  return NamedOf(kConfigurationWords, configuration)->word;
}
inline const char* ConfigurationTitle(Configuration configuration) {
  return NamedOf(kConfigurationWords, configuration)->title;
}

}  // namespace talvo
