// The units a length is given and written in, their words, and the one factor between
// inches and millimetres.
#pragma once

#include <array>

#include "measure/named.h"

namespace talvo {

enum class MeasureUnit { Inches, Centimetres, Millimetres };

inline constexpr double kMillimetresPerInch = 25.4;

inline constexpr std::array<Named<MeasureUnit>, 3> kUnitWords = {{
    {MeasureUnit::Inches, "in", "inches"},
    {MeasureUnit::Centimetres, "cm", "centimetres"},
    {MeasureUnit::Millimetres, "mm", "millimetres"},
}};

inline const char* UnitSymbol(MeasureUnit unit) { return NamedOf(kUnitWords, unit)->word; }
inline const char* UnitName(MeasureUnit unit) { return NamedOf(kUnitWords, unit)->title; }

constexpr double MillimetresPer(MeasureUnit unit) {
  switch (unit) {
    case MeasureUnit::Inches: return kMillimetresPerInch;
    case MeasureUnit::Centimetres: return 10;
    case MeasureUnit::Millimetres: return 1;
  }
  return 1;
}

// A length in one unit, in millimetres, and back: the only place a length changes unit.
constexpr double InMillimetres(double length, MeasureUnit unit) { return length * MillimetresPer(unit); }
constexpr double FromMillimetres(double millimetres, MeasureUnit unit) { return millimetres / MillimetresPer(unit); }

// A length a maker gives, held in millimetres whatever unit it was given in, and turned
// into another unit only where a figure is drawn or written.
class Length {
 public:
  constexpr Length() = default;
  static constexpr Length Millimetres(double millimetres) { return Length(millimetres); }
  static constexpr Length Of(double value, MeasureUnit unit) { return Length(InMillimetres(value, unit)); }
  constexpr double Mm() const { return millimetres_; }
  constexpr double In(MeasureUnit unit) const { return FromMillimetres(millimetres_, unit); }
  constexpr auto operator<=>(const Length&) const = default;
  constexpr Length operator-() const { return Length(-millimetres_); }
  constexpr Length operator+(Length other) const { return Length(millimetres_ + other.millimetres_); }
  constexpr Length operator-(Length other) const { return Length(millimetres_ - other.millimetres_); }
  constexpr Length operator*(double factor) const { return Length(millimetres_ * factor); }
  constexpr Length operator/(double divisor) const { return Length(millimetres_ / divisor); }

 private:
  constexpr explicit Length(double millimetres) : millimetres_(millimetres) {}
  double millimetres_ = 0;
};

constexpr Length operator""_mm(long double millimetres) {
  return Length::Millimetres(static_cast<double>(millimetres));
}
constexpr Length operator""_mm(unsigned long long millimetres) {
  return Length::Millimetres(static_cast<double>(millimetres));
}

}  // namespace talvo
