// The board as the designer's page draws it, large and live: the template's own lines
// (the one drawing every template is made from), what each fret, string and marker is with
// its distances, and the dimensions a maker checks first. The page only draws these.
#pragma once

#include <nlohmann/json.hpp>

#include "formats/template_drawing.h"

namespace talvo {

// In the drawing's coordinates and unit (x from the nut, y across from the bass edge):
// {"unit", "outline", "paths": [{"layer", "points"}], "markers": [{"x", "y", "r"}],
//  "items": [{"kind", "label", "points", "lines": [text]}],
//  "dimensions": [{"from", "to", "side", "level", "text"}]}
nlohmann::ordered_json BoardViewOf(const Design& design, const BoardDrawing& drawing);

}  // namespace talvo
