// A string set as a maker writes it: a small CSV, one row a string, bass to treble, under
// the header pitch,gauge,core,tension,modulus, or pitch,gauge,core,tension,unit_weight,modulus
// for strings as catalogues give them. "#" lines are comments. A pitch is a note (E4, F#3,
// Bb2; A4 = 440 Hz) or a frequency (329.63Hz); gauge and core are lengths with their unit
// (0.010in, 0.71mm; an empty core is a plain string's: the gauge); a tension has N, kgf or
// lbf, a unit weight lb/in or kg/m (one of the two a row); a plain steel string may give its
// gauge alone; a modulus is in GPa, or steel (207 GPa) or nylon (2.2 GPa).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "measure/refusal.h"

namespace talvo {

// A string's weight a length as a catalogue gives it, or a plain steel string's from its gauge.
struct UnitWeight {
  double value = 0;
  bool poundsPerInch = false;  // else kilograms a metre
  bool fromGauge = false;
};

inline constexpr double kSteelDensityKgPerM3 = 7850;
inline constexpr double kKgPerMetreInLbPerInch = 0.45359237 / 0.0254;
inline constexpr double kNewtonsPerKgf = 9.80665;
inline constexpr double kNewtonsPerLbf = 4.4482216152605;

struct StringSpec {
  std::string pitch;  // as the file names it: "E4", "329.63Hz"
  double frequencyHz = 0;
  double gaugeMm = 0;
  double coreMm = 0;                     // what bears the load and bends: the gauge of a plain string
  bool wound = false;                    // a core was given
  double tensionN = 0;                   // given, or worked out at the string's scale from its unit weight
  std::optional<UnitWeight> unitWeight;  // in place of a tension
  double modulusGPa = 0;
  bool modulusApproximate = false;  // nylon's, which varies with the maker and the string
};

inline constexpr std::size_t kLargestStringSetFile = 1 << 16;
// The most strings any board, string set, design or measurement has, on every path.
inline constexpr int kMostStrings = 18;

// A string's number as players give it, 1 the highest-pitched, from its place in a list
// that runs bass first as the strings lie across the board (a string set, a board's).
inline int PlayersNumber(std::size_t bassFirst, std::size_t count) { return static_cast<int>(count - bassFirst); }

Checked<std::vector<StringSpec>> ReadStringSet(std::string_view text);

// The string's weight a metre: its unit weight's, or what its tension at that sounding length
// (mm) and its pitch take (T = mu (2 L f)^2).
double KgPerMetre(const StringSpec& string, double scaleMm);
// Its tension at that sounding length: as given, or from its unit weight, in pounds, inches
// and hertz as catalogues work it (T = UW (2 L f)^2 / 386.4) or in SI.
double TensionAtN(const StringSpec& string, double scaleMm);

// The strings with the tensions their unit weights give at their scales (mm), bass first,
// or the first whose tension is beyond a string's.
Checked<std::vector<StringSpec>> AtScales(std::vector<StringSpec> strings, const std::vector<double>& scalesMm);

// A note's frequency, A4 = 440 Hz: "E4", "F#3", "Bb2"; none for anything else.
Checked<double> NoteFrequency(std::string_view note);

}  // namespace talvo
