// The frets of a diatonic fretboard with added frets: 6½ (6+) and any other N½ a semitone
// above diatonic fret N, where the step from N to N + 1 is a whole tone.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvo {

struct DulcimerFret {
  int semitone;  // from the nut
  int diatonic;  // the diatonic fret's number, or the one below an added fret
  bool added;
};

// Semitones from the nut to diatonic fret n: 2, 4, 5, 7, 9, 10, 12 in the first octave.
int SemitoneOfDiatonicFret(int fret);

// Why N+ cannot be added (it is a semitone below the next diatonic fret), or none.
std::optional<std::string> WhyNotAdded(int fret);

// The first `count` frets, diatonic and added, in order. The added frets are the N of N+.
std::vector<DulcimerFret> DulcimerFrets(const std::vector<int>& added, int count);

// The modes a diatonic board is tuned to play in: each starts on the diatonic fret whose
// note is its tonic (the mixolydian on the open string, the ionian on fret 3).
enum class DulcimerMode { Ionian, Dorian, Phrygian, Lydian, Mixolydian, Aeolian, Locrian };

// The pitch ratio of the note `semitones` above the open string, in 5-limit just
// intonation on the mode's tonic: 1, 16/15, 9/8, 6/5, 5/4, 4/3, 45/32 (64/45 in the
// locrian, its diminished fifth), 3/2, 8/5, 5/3, 9/5, 15/8 above the tonic, over the open
// string's own ratio.
double JustRatio(DulcimerMode mode, int semitones);

// An added fret's label: the diatonic fret below it and the half sign, or a plus.
inline constexpr std::string_view kHalfSign = "½";
inline constexpr std::string_view kPlusSign = "+";
std::string AddedFretLabel(int diatonicBelow, bool plusLabels);

// "7", and for an added fret "6½", or "6+" where the labels are to be written with a plus.
std::string DulcimerLabel(const DulcimerFret& fret, bool plusLabels);

}  // namespace talvo
