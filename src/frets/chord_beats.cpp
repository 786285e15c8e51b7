// The partials of a just interval p:q meet at p times the lower note and q times the upper;
// in any other tuning they beat at the difference, which is what a listener hears in a chord.
#include "frets/chord_beats.h"

#include <array>
#include <cmath>
#include <optional>

#include "frets/string_set.h"

namespace talvo {
namespace {

struct Shape {
  const char* name;
  std::array<int, 6> frets;  // bass first; -1 not played
};

constexpr std::array<Shape, 18> kShapes = {{
    {"E", {0, 2, 2, 1, 0, 0}},
    {"A", {-1, 0, 2, 2, 2, 0}},
    {"D", {-1, -1, 0, 2, 3, 2}},
    {"G", {3, 2, 0, 0, 0, 3}},
    {"C", {-1, 3, 2, 0, 1, 0}},
    {"Em", {0, 2, 2, 0, 0, 0}},
    {"Am", {-1, 0, 2, 2, 1, 0}},
    {"Dm", {-1, -1, 0, 2, 3, 1}},
    {"F (barre)", {1, 3, 3, 2, 1, 1}},
    {"Fm (barre)", {1, 3, 3, 1, 1, 1}},
    {"G (barre)", {3, 5, 5, 4, 3, 3}},
    {"Gm (barre)", {3, 5, 5, 3, 3, 3}},
    {"Bb (barre)", {-1, 1, 3, 3, 3, 1}},
    {"Bbm (barre)", {-1, 1, 3, 3, 2, 1}},
    {"B (barre)", {-1, 2, 4, 4, 4, 2}},
    {"Bm (barre)", {-1, 2, 4, 4, 3, 2}},
    {"C (barre)", {-1, 3, 5, 5, 5, 3}},
    {"Cm (barre)", {-1, 3, 5, 5, 4, 3}},
}};

struct Interval {
  int semitones;
  const char* name;
  int lowPartial, highPartial;
};

constexpr std::array<Interval, 6> kIntervals = {{{3, "minor third", 6, 5},
                                                 {4, "major third", 5, 4},
                                                 {7, "fifth", 3, 2},
                                                 {15, "minor tenth", 12, 5},
                                                 {16, "major tenth", 5, 2},
                                                 {19, "twelfth", 3, 1}}};

// The standard tuning's semitones from A4 = 440 Hz, bass first.
constexpr std::array<int, 6> kStandardTuning = {-29, -24, -19, -14, -10, -5};

bool InStandardTuning(const std::vector<PlayedString>& strings) {
  if (strings.size() != kStandardTuning.size()) return false;
  for (std::size_t s = 0; s < strings.size(); ++s) {
    const double semitones = 12 * std::log2(strings[s].openHz / 440);
    if (std::abs(semitones - kStandardTuning[s]) > 0.5) return false;
  }
  return true;
}

double Played(const PlayedString& string, int fret, bool compensated) {
  if (fret == 0) return string.openHz;
  const auto index = static_cast<std::size_t>(fret - 1);
  const double cents = compensated ? string.compensatedCents[index] : string.straightCents[index];
  return string.openHz * std::exp2((100.0 * fret + cents) / 1200);
}

std::optional<Interval> IntervalOf(int semitones) {
  for (const Interval& interval : kIntervals) {
    if (interval.semitones == semitones) return interval;
  }
  return std::nullopt;
}

}  // namespace

std::vector<ChordBeat> ChordBeatsOf(const std::vector<PlayedString>& strings) {
  std::vector<ChordBeat> beats;
  if (!InStandardTuning(strings)) return beats;
  for (const Shape& shape : kShapes) {
    for (std::size_t low = 0; low < 6; ++low) {
      for (std::size_t high = low + 1; high < 6; ++high) {
        const int lowFret = shape.frets[low], highFret = shape.frets[high];
        if (lowFret < 0 || highFret < 0 ||
            static_cast<std::size_t>(std::max(lowFret, highFret)) > strings[low].straightCents.size()) {
          continue;
        }
        const int semitones = kStandardTuning[high] + highFret - kStandardTuning[low] - lowFret;
        const auto interval = IntervalOf(semitones);
        if (!interval) continue;
        const auto beat = [&](bool compensated) {
          return std::abs(interval->lowPartial * Played(strings[low], lowFret, compensated) -
                          interval->highPartial * Played(strings[high], highFret, compensated));
        };
        beats.push_back({shape.name, PlayersNumber(low, strings.size()), PlayersNumber(high, strings.size()),
                         interval->name, beat(false), beat(true)});
      }
    }
  }
  return beats;
}

}  // namespace talvo
