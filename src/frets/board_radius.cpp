// The radius along the board and the top's drop across it.
#include "frets/board_radius.h"

#include <algorithm>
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

double RadiusAtMm(const BoardRadius& radius, double xMm, double endMm, PastTheEnds past) {
  const double nut = radius.atNut.Mm(), end = radius.atEnd ? radius.atEnd->Mm() : nut;
  const double share = xMm / endMm;
  return nut + (end - nut) * (past == PastTheEnds::Held ? std::clamp(share, 0.0, 1.0) : share);
}

double DropMm(double radiusMm, double acrossMm) {
  return radiusMm - std::sqrt(radiusMm * radiusMm - acrossMm * acrossMm);
}

}  // namespace talvo
