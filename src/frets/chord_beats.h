// What compensated frets change where it can be heard: the beats of the thirds and fifths
// of the chords a guitarist plays most, open and barre majors and minors in the first five
// frets of the standard tuning, with the frets straight (and the setbacks) and compensated.
#pragma once

#include <string>
#include <vector>

namespace talvo {

// The chord's interval between two of its notes, and how fast it beats each way.
struct ChordBeat {
  std::string chord;                  // "E", "Am", "F (barre)"
  int lowString = 0, highString = 0;  // as players number them: 1 the highest
  std::string interval;               // "major third", "fifth", "minor tenth", ...
  double beforeHz = 0, afterHz = 0;
};

// A string's open pitch and what each of its frets plays against its note in equal
// temperament, straight and compensated; from fret 1.
struct PlayedString {
  double openHz = 0;
  std::vector<double> straightCents, compensatedCents;
};

// Every third and fifth (and their octaves) of the shapes, each pair of sounding strings
// once: the rate at which the partials that meet there beat, |p f_low - q f_high|. None
// unless the strings are the six of the standard tuning, E2 A2 D3 G3 B3 E4.
std::vector<ChordBeat> ChordBeatsOf(const std::vector<PlayedString>& strings);

}  // namespace talvo
