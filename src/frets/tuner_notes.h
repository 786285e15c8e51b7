// What a tuner shows for every fret of every string: the note nearest in equal temperament
// at the reference pitch, the cents from it and the frequency; and the twelve offsets a
// tuner tuned by cents (a strobe tuner's chart) takes to read every one of them as zero.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "frets/fret_positions.h"
#include "measure/refusal.h"

namespace talvo {

struct TunerNote {
  int string = 0;            // players' number: 1 the highest
  std::size_t position = 0;  // the positions' index: 0 the open string
  double fromNut = 0;        // along the string, in the output unit
  double frequencyHz = 0;
  int note = 0;      // the nearest equal-tempered note, semitones above C-1
  double cents = 0;  // from it: positive sharp
};

// "F#3" of semitones above C-1.
std::string NoteName(int note);
// The equal-tempered note nearest a frequency at A4 = `referenceHz`, and the cents from it.
std::pair<int, double> NearestNote(double frequencyHz, double referenceHz);

// Each string's open pitch, bass first: its string set's, or its named note's in the
// tuning (the lowest named note equal-tempered at the reference); none where neither is given.
Checked<std::vector<double>> OpenFrequencies(const WorkshopRequest& request);

// Bass string first, each from its open note up.
Checked<std::vector<TunerNote>> TunerNotesOf(const WorkshopRequest& request,
                                             const std::vector<FretPosition>& positions);

// A pitch class's offset: where every note of the class has the same cents, that; else the
// spread a single offset cannot close.
struct PitchClassOffset {
  int pitchClass = 0;  // C = 0
  int notes = 0;       // how many of the notes are of the class
  double least = 0, most = 0;
  bool OneOffset() const { return notes > 0 && most - least <= kOneOffsetCents; }
  static constexpr double kOneOffsetCents = 0.01;
};
std::array<PitchClassOffset, 12> PitchClassOffsetsOf(const std::vector<TunerNote>& notes);

}  // namespace talvo
