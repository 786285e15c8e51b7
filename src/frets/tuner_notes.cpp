// The tuner's notes: open pitches from the string set or the named notes, every fret's
// pitch from its string's ratio, each named by the nearest equal-tempered note.
#include "frets/tuner_notes.h"

#include <algorithm>
#include <cmath>

#include "frets/option_names.h"
#include "frets/string_tuning.h"

namespace talvo {
namespace {

constexpr int kA4 = 69;  // semitones above C-1

}  // namespace

std::string NoteName(int note) {
  static constexpr const char* kNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  // Division truncates toward zero, so notes below 0 need their own form to round down: 69 is 5 -
  // 1 = 4, while -1 and -12 both give -2 and -13 gives -3.
  const int octave = note >= 0 ? note / 12 - 1 : (note + 1) / 12 - 2;
  return kNames[((note % 12) + 12) % 12] + std::to_string(octave);
}

// Rounding to the nearest semitone keeps the cents within 50 either way: 445 Hz at a reference of
// 440 is 69.196, so note 69 and about +19.6. Both frequencies must be above zero for the
// logarithm.
std::pair<int, double> NearestNote(double frequencyHz, double referenceHz) {
  const double semitones = kA4 + 12 * std::log2(frequencyHz / referenceHz);
  const auto note = static_cast<int>(std::lround(semitones));
  return {note, 100 * (semitones - note)};
}

Checked<std::vector<double>> OpenFrequencies(const WorkshopRequest& request) {
  std::vector<double> open;
  // Tested before the intonation, so a string set's frequencies alone are not enough.
  if (!request.strings)
    return Refusal{kTableOption, std::string("the tuner's table needs the board's ") + kStringsOption};
  // A string set's own frequencies win over named notes.
  if (request.intonation && !request.intonation->strings.empty()) {
    for (const StringSpec& string : request.intonation->strings) open.push_back(string.frequencyHz);
    return open;
  }
  if (!request.strings || request.strings->openNotes.empty()) {
    return Refusal{kTableOption, std::string("the tuner's table needs the strings' notes: give ") + kTuningOption +
                                     " such as E2,A2,D3 or a " + kStringSetOption};
  }
  const StringSet& set = *request.strings;
  // The lowest note need not be the first string's, so it is searched for; the list is known not
  // to be empty here.
  const int lowest = *std::min_element(set.openNotes.begin(), set.openNotes.end());
  // The 12.0 keeps the division fractional. E2 is 40, so 440 Hz times 2^(-29/12) is about 82.41
  // Hz.
  const double lowestHz = request.referenceHz * std::exp2((lowest - kA4) / 12.0);
  for (std::size_t i = 0; i < set.openNotes.size(); ++i) {
    // A tuning's strings sound its steps above the lowest; a chart's are named in equal temperament.
    const double ratio = set.openSteps.empty() ? std::exp2((set.openNotes[i] - lowest) / 12.0)
                                               : RatioOfFret(request.tuning, set.openSteps[i]);
    open.push_back(lowestHz * ratio);
  }
  return open;
}

Checked<std::vector<TunerNote>> TunerNotesOf(const WorkshopRequest& request,
                                             const std::vector<FretPosition>& positions) {
  const auto open = OpenFrequencies(request);
  if (!open) return open.refusal();
  const StringGeometry strings = StringGeometryOf(request, positions);
  std::vector<TunerNote> notes;
  for (std::size_t i = 0; i < strings.scales.size(); ++i) {
    for (std::size_t k = 0; k < positions.size(); ++k) {
      const double ratio = strings.fretRatios[i][k];
      // Index i reads the open pitches and the geometry alike, so both must list the strings in
      // the same order.
      const double hertz = (*open)[i] * ratio;
      const auto [note, cents] = NearestNote(hertz, request.referenceHz);
      // A string's sounding length is its scale divided by the ratio, and the rest lies behind the
      // fret: ratio 2 gives half the scale, ratio 1 gives 0 at the nut.
      notes.push_back(
          {PlayersNumber(i, strings.scales.size()), k, strings.scales[i] * (1 - 1 / ratio), hertz, note, cents});
    }
  }
  return notes;
}

// Classes that no note falls in keep a count of 0, so OneOffset() is false for them.
std::array<PitchClassOffset, 12> PitchClassOffsetsOf(const std::vector<TunerNote>& notes) {
  std::array<PitchClassOffset, 12> offsets;
  for (int pitchClass = 0; pitchClass < 12; ++pitchClass) offsets[pitchClass].pitchClass = pitchClass;
  for (const TunerNote& note : notes) {
    PitchClassOffset& offset = offsets[static_cast<std::size_t>(((note.note % 12) + 12) % 12)];
    // The first note of a class sets both ends; starting from the default 0 would stretch a class
    // of +3 to +5 down to 0. The count therefore goes up only after both lines.
    offset.least = offset.notes == 0 ? note.cents : std::min(offset.least, note.cents);
    offset.most = offset.notes == 0 ? note.cents : std::max(offset.most, note.cents);
    ++offset.notes;
  }
  return offsets;
}

}  // namespace talvo
