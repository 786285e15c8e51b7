#include "frets/temperament.h"

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "measure/length_reader.h"
#include "measure/number_reader.h"
#include "measure/outside_text.h"

namespace talvo {
namespace {

constexpr double kMostTemperedCents = 100;  // past a semitone the note is another note's
constexpr const char* kClassNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

}  // namespace

std::optional<int> PitchClassOf(std::string_view note) {
  constexpr int kFromC[] = {9, 11, 0, 2, 4, 5, 7};  // A to G
  if (note.empty()) return std::nullopt;
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(note.front())));
  if (letter < 'A' || letter > 'G') return std::nullopt;
  int pitch = kFromC[letter - 'A'];
  for (const char accidental : note.substr(1)) {
    if (accidental != '#' && accidental != 'b') return std::nullopt;
    pitch += accidental == '#' ? 1 : -1;
  }
  return ((pitch % 12) + 12) % 12;
}

Checked<Temperament> ReadTemperament(std::string_view text) {
  const auto lines = CsvLinesOf(text, kLargestTemperamentFile);
  if (!lines) return lines.refusal();
  Temperament temperament{};
  std::array<int, 12> lineOf{};
  bool header = false;
  for (const auto& [number, line] : *lines) {
    const std::vector<std::string_view> fields = TrimmedItems(line);
    if (!header) {
      if (fields.size() != 2 || fields[0] != "note" || fields[1] != "cents")
        return AtLine(number, "the header is note,cents");
      header = true;
      continue;
    }
    if (fields.size() != 2) return AtLine(number, "a row is a note and its cents, such as F#,-2.0");
    const auto pitch = PitchClassOf(fields[0]);
    if (!pitch) return AtLine(number, QuotedText(fields[0]) + " is not a note such as C, F# or Bb");
    const auto cents = NumberOf(fields[1]);
    if (!cents || !(std::abs(cents->value) <= kMostTemperedCents)) {
      return AtLine(number, QuotedText(fields[1]) + " is not cents from -100 to +100, such as -2.0");
    }
    if (lineOf[static_cast<std::size_t>(*pitch)] != 0) {
      return AtLine(number, std::string(kClassNames[*pitch]) + " is given twice, first on line " +
                                std::to_string(lineOf[static_cast<std::size_t>(*pitch)]));
    }
    lineOf[static_cast<std::size_t>(*pitch)] = number;
    temperament[static_cast<std::size_t>(*pitch)] = cents->value;
  }
  if (!header) return AtLine(0, "the file has no header: note,cents");
  for (std::size_t pitch = 0; pitch < 12; ++pitch) {
    if (lineOf[pitch] == 0)
      return AtLine(0, std::string("gives no cents for ") + kClassNames[pitch] + ": give all twelve notes");
  }
  return temperament;
}

Checked<Temperament> TemperamentOfScala(const ScalaTuning& tuning) {
  if (tuning.ratios.size() != 12 || std::abs(tuning.ratios.back() - 2) > 1e-9) {
    return AtLine(0, "a temperament is twelve notes to the octave; this tuning has " +
                         std::to_string(tuning.ratios.size()) + " to its period");
  }
  Temperament temperament{};
  for (int step = 1; step < 12; ++step) {
    const double cents = 1200 * std::log2(RatioOfStep(tuning, step)) - 100.0 * step;
    if (!(std::abs(cents) <= kMostTemperedCents)) {
      return AtLine(0, std::string(kClassNames[step]) + " is " + std::to_string(static_cast<int>(std::lround(cents))) +
                           " cents from equal temperament, past a semitone");
    }
    temperament[static_cast<std::size_t>(step)] = cents;
  }
  return temperament;
}

double TemperedCents(const Temperament& temperament, int open, int semitones) {
  const auto pitch = [&temperament](int p) { return temperament[static_cast<std::size_t>(((p % 12) + 12) % 12)]; };
  return pitch(open + semitones) - pitch(open);
}

}  // namespace talvo
