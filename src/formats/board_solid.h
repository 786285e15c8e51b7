// The board as a solid, as values: its blank's outline and thickness, its top (flat, a
// cylinder or the cone), each slot's kerf cut to its depth under the top and each marker's
// hole. All in millimetres, in the board's coordinates: x along the centre line from the
// nut, y across it (the bass at -y), z up from the blank's underside, the crown at the
// thickness. The helper program that makes the STEP and the STL reads it as JSON, so
// that OpenCASCADE is loaded for these two formats only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/template_drawing.h"
#include "frets/board_radius.h"

namespace talvo {

struct SolidOptions {
  Length thickness = 6.35_mm;   // a common fretboard blank, 1/4 in, at its crown
  Length markerDepth = 3.0_mm;  // a little under the 1/8 in dot stock, sanded flush
};

// A cut down from the top, its floor that far under the top everywhere: a slot's kerf.
struct SolidSlot {
  std::vector<BoardPoint> outline;  // closed
  double depthMm = 0;
};

struct SolidHole {
  BoardPoint centre;
  double diameterMm = 0, depthMm = 0;
};

struct BoardSolid {
  std::string title;
  std::vector<BoardPoint> outline;  // closed
  double thicknessMm = 0;
  std::optional<BoardRadius> radius;  // none: a flat top
  double endMm = 0;                   // where a compound radius reaches its second value
  std::vector<SolidSlot> slots;
  std::vector<SolidHole> holes;
};

// The solid of a board with strings; refused for a plain strip, a slot without a width, a
// top that leaves no board at its edges, or a slot or hole that would go through it.
Checked<BoardSolid> BoardSolidOf(const Design& design, const TemplateOptions& drawing, const SolidOptions& options);

// The top's height above the underside at (x, y): the crown less the radius's drop.
double TopHeightMm(const BoardSolid& solid, BoardPoint at);

// As the helper reads it, and back.
std::string SolidJson(const BoardSolid& solid);
Checked<BoardSolid> SolidFromJson(std::string_view text);

// The STL's chordal tolerance: every facet within this of the solid's surface.
inline constexpr double kChordalToleranceMm = 0.01;

}  // namespace talvo
