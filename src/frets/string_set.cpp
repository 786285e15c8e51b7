// Reading a string set: every field checked, the first fault named with its line.
#include "frets/string_set.h"

#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>

#include "measure/length_reader.h"
#include "measure/number_text.h"
#include "measure/outside_text.h"

namespace talvo {
namespace {

// Turns the CSV text of a string set into checked StringSpec values, and works out a string's
// tension or weight a metre from the other at a given scale. ReadStringSet settles the column
// layout from the header and hands each row to RowOf, whose helpers fill one StringSpec field by
// field. A row gives a tension, a unit weight, or for plain steel just a gauge. Where there is a
// unit weight, tensionN is set only once AtScales has been given the scales, so call it before
// reading that field.
std::string Quoted(std::string_view text) { return QuotedText(text); }

// A number followed by one of the units, each with its factor to the unit held.
struct Unit {
  std::string_view suffix;
  double factor;
};

// The units are tried in the order listed and the first that fits wins. With the tension units,
// "7.4kgf" becomes 7.4 times 9.80665, about 72.6 N.
std::optional<double> WithUnit(std::string_view text, std::initializer_list<Unit> units) {
  for (const Unit& unit : units) {
    if (const auto value = NumberBefore(text, unit.suffix)) return *value * unit.factor;
  }
  return std::nullopt;
}

// Text that reads as hertz but is out of range is refused at once. Everything else is tried as a
// note, whose refusal mentions both forms.
Checked<double> Pitch(std::string_view text) {
  if (const auto hertz = WithUnit(text, {{"Hz", 1}})) {
    if (*hertz >= 10 && *hertz <= 20000) return *hertz;
    return Refusal{.why = Quoted(text) + " is not a pitch from 10Hz to 20000Hz"};
  }
  return NoteFrequency(text);
}

// The physical bounds of a string: from a thread to a double bass's E, from a slack
// string to a piano's, from soft nylon to tungsten.
constexpr double kThinnestMm = 0.05, kThickestMm = 5;
constexpr double kLeastTensionN = 1, kMostTensionN = 2000;
constexpr double kLeastModulusGPa = 0.5, kMostModulusGPa = 500;

// Returns the fault, so an empty result means success, and it writes millimetres only then.
// "0.010in" gives 0.254.
std::optional<std::string> GaugeOf(std::string_view text, const char* what, double& millimetres) {
  const auto length = LengthOption(text);
  const std::optional<double> value = length ? std::optional(length->Mm()) : std::nullopt;
  if (!value)
    return std::string(what) + " " + Quoted(text) + " is not a length with its unit, such as 0.010in or 0.25mm";
  // Written as a negated range so that a value that is not a number is refused as well.
  if (!(*value >= kThinnestMm && *value <= kThickestMm))
    return std::string(what) + " " + Quoted(text) + " is not from 0.05 to 5 mm";
  millimetres = *value;
  return std::nullopt;
}

std::optional<std::string> Tension(std::string_view text, double& newtons) {
  const auto value = WithUnit(text, {{"kgf", kNewtonsPerKgf}, {"lbf", kNewtonsPerLbf}, {"N", 1}});
  if (!value) return "the tension " + Quoted(text) + " is not a force with its unit, such as 73N, 7.4kgf or 16.4lbf";
  if (!(*value >= kLeastTensionN && *value <= kMostTensionN))
    return "the tension " + Quoted(text) + " is not from 1N to 2000N";
  newtons = *value;
  return std::nullopt;
}

// The words must match exactly, in lower case. Any other text must be a number in GPa within the
// bounds.
std::optional<std::string> Modulus(std::string_view text, StringSpec& spec) {
  if (text == "steel") {
    spec.modulusGPa = 207;
  } else if (text == "nylon") {
    spec.modulusGPa = 2.2;
    spec.modulusApproximate = true;
  } else if (const auto value = WithUnit(text, {{"GPa", 1}});
             value && *value >= kLeastModulusGPa && *value <= kMostModulusGPa) {
    spec.modulusGPa = *value;
  } else {
    return "the modulus " + Quoted(text) + " is not steel, nylon or a modulus from 0.5GPa to 500GPa such as 200GPa";
  }
  return std::nullopt;
}

constexpr double kLeastKgPerMetre = 1e-6, kMostKgPerMetre = 1;
constexpr double kInchesPerSecondSquaredOfG = 386.4;  // as catalogues divide by it
constexpr double kMetresPerInch = 0.0254;

std::optional<std::string> UnitWeightOf(std::string_view text, StringSpec& spec) {
  const std::optional<double> perInch = NumberBefore(text, "lb/in");
  const std::optional<double> perMetre = NumberBefore(text, "kg/m");
  // The -1 only fills the gap when neither unit fits, and the next test returns before it is used.
  const double kgPerMetre = perInch ? *perInch * kKgPerMetreInLbPerInch : perMetre.value_or(-1);
  if (!perInch && !perMetre)
    return "the unit weight " + Quoted(text) + " is not a weight a length with its unit, such as 0.0000319lb/in";
  if (!(kgPerMetre >= kLeastKgPerMetre && kgPerMetre <= kMostKgPerMetre))
    return "the unit weight " + Quoted(text) + " is not from 0.000001kg/m to 1kg/m";
  // The bounds are checked in kg/m, but the value is kept in the unit it came in, because
  // TensionAtN has a separate formula for pounds an inch. So 0.0000319lb/in is checked as about
  // 0.00057 kg/m and stored as 0.0000319.
  spec.unitWeight = UnitWeight{perInch ? *perInch : *perMetre, perInch.has_value(), false};
  return std::nullopt;
}

// The two headers: a tension a string, or a tension or a unit weight.
constexpr std::string_view kTensionHeader = "pitch,gauge,core,tension,modulus";
// The modulus is last in both layouts, which lets RowOf take it from the back of the row.
constexpr std::string_view kUnitWeightHeader = "pitch,gauge,core,tension,unit_weight,modulus";

// What pulls the string: its tension, its unit weight, or for plain steel its gauge alone.
std::optional<std::string> LoadOf(std::string_view tension, std::optional<std::string_view> unitWeight,
                                  StringSpec& spec) {
  // A missing column and an empty field both count as no unit weight. They differ only in the
  // refusal at the end.
  const bool weighed = unitWeight && !unitWeight->empty();
  if (!tension.empty() && weighed) return "gives both a tension and a unit weight: give one";
  if (!tension.empty()) return Tension(tension, spec.tensionN);
  if (weighed) return UnitWeightOf(*unitWeight, spec);
  // Steel is known by the number that Modulus sets for it, so the two must change together. A
  // modulus given as 207GPa passes as well.
  if (!spec.wound && spec.modulusGPa == 207) {
    // The gauge goes from millimetres to metres before the area is taken: 0.254 mm gives about
    // 5.07e-8 square metres, and with steel's density about 0.000398 kg/m.
    const double areaM2 = std::numbers::pi * std::pow(spec.gaugeMm / 1000, 2) / 4;
    spec.unitWeight = UnitWeight{kSteelDensityKgPerM3 * areaM2, false, true};
    return std::nullopt;
  }
  return std::string(unitWeight ? "gives neither a tension nor a unit weight" : "the tension is missing") +
         " (only a plain steel string may give its gauge alone)";
}

// Refusals from here carry no line number; ReadStringSet adds it.
Checked<StringSpec> RowOf(std::string_view line, bool unitWeights) {
  const std::vector<std::string_view> fields = TrimmedItems(line);
  const std::size_t columns = unitWeights ? 6 : 5;
  if (fields.size() != columns)
    return Refusal{.why = "has " + std::to_string(fields.size()) + " fields, not the " + std::to_string(columns) +
                          " of " + std::string(unitWeights ? kUnitWeightHeader : kTensionHeader)};
  StringSpec spec;
  spec.pitch = PrintableText(fields[0]);
  const auto pitch = Pitch(fields[0]);
  if (!pitch) return pitch.refusal();
  spec.frequencyHz = *pitch;
  if (fields[1].empty()) return Refusal{.why = "the gauge is missing"};
  if (auto why = GaugeOf(fields[1], "the gauge", spec.gaugeMm)) return Refusal{.why = *why};
  // A plain string bears its load on its full gauge, so the core starts as the gauge and is
  // replaced only when a core is given.
  spec.coreMm = spec.gaugeMm;
  spec.wound = !fields[2].empty();
  if (spec.wound) {
    if (auto why = GaugeOf(fields[2], "the core", spec.coreMm)) return Refusal{.why = *why};
    // A core equal to the gauge is accepted.
    if (spec.coreMm > spec.gaugeMm)
      return Refusal{.why = "the core " + Quoted(fields[2]) + " is thicker than the gauge"};
  }
  // Must come before LoadOf, which reads the modulus, the gauge and whether the string is wound to
  // decide if a gauge alone is enough.
  if (auto why = Modulus(fields.back(), spec)) return Refusal{.why = *why};
  if (auto why = LoadOf(fields[3], unitWeights ? std::optional(fields[4]) : std::nullopt, spec))
    return Refusal{.why = *why};
  return spec;
}

}  // namespace

Checked<double> NoteFrequency(std::string_view note) {
  static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  const std::string why = Quoted(note) + " is not a note such as E4, F#3 or Bb2, nor a frequency such as 329.63Hz";
  if (note.size() < 2 || note[0] < 'A' || note[0] > 'G') return Refusal{.why = why};
  // The table starts at A but counts from C, where the octave number changes.
  int semitone = kSemitones[note[0] - 'A'];
  std::size_t at = 1;
  // Only one sharp or flat is read, and the position moves past it. The size test above guarantees
  // a second character to look at.
  if (note[at] == '#' || note[at] == 'b') semitone += note[at++] == '#' ? 1 : -1;
  if (note.size() != at + 1 || note[at] < '0' || note[at] > '9')
    return Refusal{.why = why};  // one digit: "A04" is no octave
  const int octave = note[at] - '0';
  // A4 gives 12 * 5 + 9 = 69, the reference, and so 440 Hz. E4 gives 64, five semitones lower,
  // about 329.63 Hz.
  const int midi = 12 * (octave + 1) + semitone;
  return 440 * std::exp2((midi - 69) / 12.0);
}

Checked<std::vector<StringSpec>> ReadStringSet(std::string_view text) {
  const auto lines = CsvLinesOf(text, kLargestStringSetFile);
  if (!lines) return lines.refusal();
  std::vector<StringSpec> strings;
  bool header = false, unitWeights = false;
  for (const auto& [number, line] : *lines) {
    if (!header) {
      // The header must match one of the two exactly, in spelling, order and spacing.
      if (line != kTensionHeader && line != kUnitWeightHeader)
        return AtLine(number,
                      "the header is not pitch,gauge,core,tension,modulus nor " + std::string(kUnitWeightHeader));
      header = true;
      unitWeights = line == kUnitWeightHeader;
      continue;
    }
    const auto row = RowOf(line, unitWeights);
    if (!row) return AtLine(number, row.refusal().why);
    // Tested after the row is read, so a faulty nineteenth row is refused for its own fault first.
    if (strings.size() == static_cast<std::size_t>(kMostStrings)) return AtLine(number, "a set has 18 strings at most");
    strings.push_back(*row);
  }
  if (strings.empty())
    return AtLine(0, header ? "the file has no strings" : "the file has no header pitch,gauge,core,tension,modulus");
  return strings;
}

double KgPerMetre(const StringSpec& string, double scaleMm) {
  if (string.unitWeight) {
    const UnitWeight& weight = *string.unitWeight;
    return weight.poundsPerInch ? weight.value * kKgPerMetreInLbPerInch : weight.value;
  }
  // The tension formula solved for the weight: 73 N at 648 mm and 329.63 Hz gives about 0.0004
  // kg/m. The scale and the frequency must not be zero.
  return string.tensionN / std::pow(2 * scaleMm / 1000 * string.frequencyHz, 2);
}

double TensionAtN(const StringSpec& string, double scaleMm) {
  if (!string.unitWeight) return string.tensionN;
  const UnitWeight& weight = *string.unitWeight;
  if (weight.poundsPerInch) {
    // Twice the scale in inches times the frequency, a speed in inches a second. For
    // 0.0000319lb/in at 648 mm and 329.63 Hz the result is about 23.4 lbf, or 104 N.
    const double wave = 2 * scaleMm / 1000 / kMetresPerInch * string.frequencyHz;
    return weight.value * wave * wave / kInchesPerSecondSquaredOfG * kNewtonsPerLbf;
  }
  return weight.value * std::pow(2 * scaleMm / 1000 * string.frequencyHz, 2);
}

Checked<std::vector<StringSpec>> AtScales(std::vector<StringSpec> strings, const std::vector<double>& scalesMm) {
  // Scales and strings are matched by place. Strings beyond the end of the scales keep the tension
  // they have.
  for (std::size_t i = 0; i < strings.size() && i < scalesMm.size(); ++i) {
    StringSpec& string = strings[i];
    // A tension given in the file was held to the same bounds when it was read, and does not
    // depend on the scale.
    if (!string.unitWeight) continue;
    string.tensionN = TensionAtN(string, scalesMm[i]);
    if (string.tensionN >= kLeastTensionN && string.tensionN <= kMostTensionN) continue;
    // The list runs bass first, so place 0 of six strings is reported as string 6.
    return Refusal{.why = "string " + std::to_string(PlayersNumber(i, strings.size())) + "'s unit weight pulls it to " +
                          FixedNumber(string.tensionN, 1) + "N at its scale, not from 1N to 2000N"};
  }
  return strings;
}

}  // namespace talvo
