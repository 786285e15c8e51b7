// Reading a string set: every field checked, the first fault named with its line.
#include "frets/string_set.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "measure/length_reader.h"
#include "measure/outside_text.h"

namespace talvo {
namespace {

constexpr double kNewtonsPerKgf = 9.80665;
constexpr double kNewtonsPerLbf = 4.4482216152605;

std::string Quoted(std::string_view text) { return QuotedText(text); }

// A number followed by one of the units, each with its factor to the unit held.
struct Unit {
  std::string_view suffix;
  double factor;
};

std::optional<double> WithUnit(std::string_view text, std::initializer_list<Unit> units) {
  for (const Unit& unit : units) {
    if (const auto value = NumberBefore(text, unit.suffix)) return *value * unit.factor;
  }
  return std::nullopt;
}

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

std::optional<std::string> GaugeOf(std::string_view text, const char* what, double& millimetres) {
  const auto length = LengthOption(text);
  const std::optional<double> value = length ? std::optional(length->Mm()) : std::nullopt;
  if (!value)
    return std::string(what) + " " + Quoted(text) + " is not a length with its unit, such as 0.010in or 0.25mm";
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

Checked<StringSpec> RowOf(std::string_view line) {
  const std::vector<std::string_view> fields = TrimmedItems(line);
  if (fields.size() != 5)
    return Refusal{.why = "has " + std::to_string(fields.size()) +
                          " fields, not the 5 of pitch,gauge,core,tension,modulus"};
  StringSpec spec;
  spec.pitch = PrintableText(fields[0]);
  const auto pitch = Pitch(fields[0]);
  if (!pitch) return pitch.refusal();
  spec.frequencyHz = *pitch;
  if (fields[1].empty()) return Refusal{.why = "the gauge is missing"};
  if (auto why = GaugeOf(fields[1], "the gauge", spec.gaugeMm)) return Refusal{.why = *why};
  spec.coreMm = spec.gaugeMm;
  spec.wound = !fields[2].empty();
  if (spec.wound) {
    if (auto why = GaugeOf(fields[2], "the core", spec.coreMm)) return Refusal{.why = *why};
    if (spec.coreMm > spec.gaugeMm)
      return Refusal{.why = "the core " + Quoted(fields[2]) + " is thicker than the gauge"};
  }
  if (auto why = Tension(fields[3], spec.tensionN)) return Refusal{.why = *why};
  if (auto why = Modulus(fields[4], spec)) return Refusal{.why = *why};
  return spec;
}

}  // namespace

Checked<double> NoteFrequency(std::string_view note) {
  static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  const std::string why = Quoted(note) + " is not a note such as E4, F#3 or Bb2, nor a frequency such as 329.63Hz";
  if (note.size() < 2 || note[0] < 'A' || note[0] > 'G') return Refusal{.why = why};
  int semitone = kSemitones[note[0] - 'A'];
  std::size_t at = 1;
  if (note[at] == '#' || note[at] == 'b') semitone += note[at++] == '#' ? 1 : -1;
  if (note.size() != at + 1 || note[at] < '0' || note[at] > '9')
    return Refusal{.why = why};  // one digit: "A04" is no octave
  const int octave = note[at] - '0';
  const int midi = 12 * (octave + 1) + semitone;
  return 440 * std::exp2((midi - 69) / 12.0);
}

Checked<std::vector<StringSpec>> ReadStringSet(std::string_view text) {
  const auto lines = CsvLinesOf(text, kLargestStringSetFile);
  if (!lines) return lines.refusal();
  std::vector<StringSpec> strings;
  bool header = false;
  for (const auto& [number, line] : *lines) {
    if (!header) {
      if (line != "pitch,gauge,core,tension,modulus")
        return AtLine(number, "the header is not pitch,gauge,core,tension,modulus");
      header = true;
      continue;
    }
    const auto row = RowOf(line);
    if (!row) return AtLine(number, row.refusal().why);
    if (strings.size() == static_cast<std::size_t>(kMostStrings)) return AtLine(number, "a set has 18 strings at most");
    strings.push_back(*row);
  }
  if (strings.empty())
    return AtLine(0, header ? "the file has no strings" : "the file has no header pitch,gauge,core,tension,modulus");
  return strings;
}

}  // namespace talvo
