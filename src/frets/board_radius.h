// A board's radius across it: one radius (a cylinder), or a compound radius (a cone), its
// radius growing in a straight line along the centre line from the nut's to the end's.
// The tables, the templates and the G-code take every height of the top from here.
#pragma once

#include <optional>
#include <string_view>

#include "measure/refusal.h"
#include "measure/units.h"

namespace talvo {

struct BoardRadius {
  Length atNut;
  std::optional<Length> atEnd;  // a compound radius at the board's end; none: one radius
};

// "12in", or "10in,16in" at the nut and at the board's end.
Checked<BoardRadius> BoardRadiusOf(std::string_view text);

// The radius at `xMm` along the centre line from the nut, the board ending at `endMm`: on
// the straight line through the nut's and the end's, carried on past them (a projected
// radius at the bridge).
double RadiusAtMm(const BoardRadius& radius, double xMm, double endMm);

// How far the top stands below its crown `acrossMm` from the centre line, `xMm` along it:
// on a cylinder R - sqrt(R² - y²); on the cone, whose section square to the centre line is
// not quite a circle, y² / (R + sqrt(R² - (1 - k²) y²)), k the radius's growth a millimetre
// along. The cone is carried on past the nut and the end, as the sanded board is.
double DropMm(const BoardRadius& radius, double endMm, double xMm, double acrossMm);

// How much the radius grows a millimetre along the centre line: 0 on a cylinder.
double RadiusGrowth(const BoardRadius& radius, double endMm);

}  // namespace talvo
