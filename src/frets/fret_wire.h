// Fret wire as its maker's data sheet gives it, in a small CSV under the header
// name,crown_width,crown_height,tang_width,tang_depth,source: each length with its unit, the
// tang's depth with its barb, and where the figures come from. "#" lines are comments.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "measure/refusal.h"
#include "measure/units.h"

namespace talvo {

struct FretWire {
  std::string name;
  Length crownWidth, crownHeight;
  Length tangWidth, tangDepth;  // the depth with the barb
  std::string source;           // the data sheet
};

inline constexpr std::size_t kLargestWireFile = 1 << 16;
inline constexpr std::size_t kMostWires = 500;

// Every row checked, the first fault named with its line.
Checked<std::vector<FretWire>> ReadFretWires(std::string_view text);

// The wire of that name, or the names there are.
Checked<FretWire> WireNamed(const std::vector<FretWire>& wires, std::string_view name);

}  // namespace talvo
