// The strings' open steps from note names or step numbers.
#include "frets/string_tuning.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

#include "measure/length_reader.h"

namespace talvo {
namespace {

constexpr int kPitchClasses[] = {9, 11, 0, 2, 4, 5, 7};  // A to G, from C

// The step whose pitch is nearest `cents` above the first degree, among the tuning's
// periods the strings may span.
int NearestStep(const Tuning& tuning, double cents) {
  const int most = DegreesOf(tuning) * kTuningPeriods;
  int nearest = 0;
  double least = std::abs(cents);
  for (int step = 1; step <= most; ++step) {
    const double off = std::abs(1200 * std::log2(RatioOfFret(tuning, step)) - cents);
    if (off < least) std::tie(nearest, least) = std::pair{step, off};
  }
  return nearest;
}

}  // namespace

std::optional<int> SemitonesOfNote(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text.front())));
  if (letter < 'A' || letter > 'G') return std::nullopt;
  int semitones = kPitchClasses[letter - 'A'];
  std::size_t at = 1;
  for (; at < text.size() && (text[at] == '#' || text[at] == 'b'); ++at) semitones += text[at] == '#' ? 1 : -1;
  const auto octave = WholeNumberOf(text.substr(at));
  if (!octave || *octave < -1 || *octave > 9) return std::nullopt;
  return semitones + 12 * (*octave + 1);
}

Checked<std::vector<int>> OpenStepsOf(std::string_view text, const Tuning& tuning) {
  const int most = DegreesOf(tuning) * kTuningPeriods;
  std::vector<int> steps, notes;
  for (const std::string_view item : ListItems(text)) {
    if (const auto step = WholeNumberOf(item)) {
      if (*step < 0 || *step > most) {
        return Refusal{.why = "step " + std::string(item) + " is past the tuning's " + std::to_string(most) +
                              " steps (" + std::to_string(kTuningPeriods) + " periods of " +
                              std::to_string(DegreesOf(tuning)) + ")"};
      }
      steps.push_back(*step);
    } else if (const auto note = SemitonesOfNote(item)) {
      notes.push_back(*note);
    } else {
      return Refusal{.why = QuotedText(item) + " is not a note such as E2 or F#3, nor a step of the tuning such as 5"};
    }
  }
  if (!steps.empty() && !notes.empty()) return Refusal{.why = "give every string as a note or every one as a step"};
  if (notes.empty()) return steps;
  const int lowest = *std::min_element(notes.begin(), notes.end());
  for (const int note : notes) {
    if (note - lowest > 1200 * kTuningPeriods / 100) {
      return Refusal{.why = "the notes span more than " + std::to_string(kTuningPeriods) + " octaves"};
    }
    steps.push_back(NearestStep(tuning, 100.0 * (note - lowest)));
  }
  return steps;
}

std::optional<std::vector<int>> OpenNotesOf(std::string_view text) {
  std::vector<int> notes;
  for (const std::string_view item : ListItems(text)) {
    const auto note = SemitonesOfNote(item);
    if (!note) return std::nullopt;
    notes.push_back(*note);
  }
  return notes;
}

double RatioAbove(const Tuning& tuning, int open, int steps) {
  return RatioOfFret(tuning, open + steps) / RatioOfFret(tuning, open);
}

}  // namespace talvo
