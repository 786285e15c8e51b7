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

}  // namespace talvo
