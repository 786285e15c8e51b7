// A temperament by note: how far each of the twelve pitch classes stands from equal
// temperament, in cents, as a CSV of note,cents ("C,+5.9" ... "B,-3.9"; "#" lines are
// comments) or as a twelve-note Scala tuning whose 1/1 is C.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <variant>

#include "frets/scala_tuning.h"
#include "measure/refusal.h"

namespace talvo {

using Temperament = std::array<double, 12>;  // C first

inline constexpr std::size_t kLargestTemperamentFile = 1 << 16;

// Every pitch class once, each within a semitone of equal temperament.
Checked<Temperament> ReadTemperament(std::string_view text);
// A Scala tuning of twelve notes to the octave, its 1/1 taken as C.
Checked<Temperament> TemperamentOfScala(const ScalaTuning& tuning);

// "C", "F#", "Bb": the pitch class, C 0 to B 11; none for anything else.
std::optional<int> PitchClassOf(std::string_view note);

// What the note `semitones` above an open string of pitch class `open` is to play
// against equal temperament, with the open string tuned to its own pitch class.
double TemperedCents(const Temperament& temperament, int open, int semitones);

}  // namespace talvo
