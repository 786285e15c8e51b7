// The radius along the board and the top's drop across it.
#include "frets/board_radius.h"

#include <cmath>
#include <string>

#include "measure/length_reader.h"

namespace talvo {
namespace {

constexpr LengthRange kRadiusRange{0, 10000};

}  // namespace

Checked<BoardRadius> BoardRadiusOf(std::string_view text) {
  const auto comma = text.find(',');
  const auto nut = BoundedLength(text.substr(0, comma), kRadiusRange);
  if (!nut) return nut.refusal();
  BoardRadius radius{*nut, std::nullopt};
  if (comma != std::string_view::npos) {
    const auto end = BoundedLength(text.substr(comma + 1), kRadiusRange);
    if (!end) return end.refusal();
    radius.atEnd = *end;
  }
  return radius;
}

double RadiusAtMm(const BoardRadius& radius, double xMm, double endMm) {
  const double nut = radius.atNut.Mm(), end = radius.atEnd ? radius.atEnd->Mm() : nut;
  return nut + (end - nut) * xMm / endMm;
}

double RadiusGrowth(const BoardRadius& radius, double endMm) {
  return radius.atEnd ? (radius.atEnd->Mm() - radius.atNut.Mm()) / endMm : 0;
}

// The cone's apex stands on the crown's line, its axis below it falling by k a millimetre:
// its section at x meets the axis R below the crown, and y² = (k² - 1) w² + 2 R w at a drop w.
double DropMm(const BoardRadius& radius, double endMm, double xMm, double acrossMm) {
  const double r = RadiusAtMm(radius, xMm, endMm), k = RadiusGrowth(radius, endMm), y2 = acrossMm * acrossMm;
  return y2 / (r + std::sqrt(r * r - (1 - k * k) * y2));
}

}  // namespace talvo
