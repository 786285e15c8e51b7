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
// radius at the bridge) unless held at their values.
enum class PastTheEnds { Carried, Held };
double RadiusAtMm(const BoardRadius& radius, double xMm, double endMm, PastTheEnds past = PastTheEnds::Carried);

// How far the top stands below its crown `acrossMm` from the centre line, on a radius.
double DropMm(double radiusMm, double acrossMm);

}  // namespace talvo
