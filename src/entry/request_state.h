// The values one request sets and uses, from the menu choice to the last fret line.
// Every entry to the main menu resets all of them.
#pragma once

#include <optional>
#include <string_view>

#include "marks/fret_request.h"

namespace talvo {

struct RequestState {
  std::optional<Configuration> configuration;  // none while the menu is shown
  int fretCount = 0;                           // 12 to 40 once entered
  float scaleLength = 0;                       // from bridge to nut, in the table's unit
};

// "DIATONIC", "MODIFIED DIATONIC", "CHROMATIC": the table's heading and the menu's text.
std::string_view ConfigurationName(Configuration configuration);

}  // namespace talvo
