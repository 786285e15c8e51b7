// A fret's slots: one straight slot where the strings' points are on one line, else one
// slot bent through them all, a fretlet a string, or fretlets joined across the strings
// that agree within a tolerance in cents; each stopping short of the board's edges.
#pragma once

#include <utility>
#include <vector>

#include "frets/fretboard.h"

namespace talvo {

// A straight edge the fretlets of two neighbouring strings meet on, or the board's.
struct FretSides {
  BoardEdge bass, treble;
};

// The cents string i plays off its own note when stopped where the line through `at`
// along `direction` crosses it, at the fret of position k: positive sharp.
double CentsOffAt(const StringGeometry& strings, std::size_t string, std::size_t position, BoardPoint at,
                  BoardPoint direction);

std::vector<FretSlot> SlotsOf(const StringGeometry& strings, std::size_t position, const CrossLine& line,
                              const FretSides& edges, const BoardShape& shape);

// A tied fret: one straight line across the board, square to the strings' mean as an even
// fret is, where the sum of the squared cents of the strings it serves is least. Strings it
// leaves more than the tolerance off are served by tastini instead, and the fret is placed
// again for the strings left to it, until it leaves none more.
struct TiedFret {
  BoardPoint through, direction;
  std::vector<bool> served;  // a string each, bass first: by the fret, else by a tastino
};
TiedFret TiedFretOf(const StringGeometry& strings, std::size_t position, double toleranceCents);
// Its points on the strings, not yet ended on the board's edges.
CrossLine TiedLineOf(const StringGeometry& strings, const TiedFret& fret);

// The tied fret's slot from edge to edge, then its tastini over each run of strings it does
// not serve, joined where the strings agree within the tolerance; each string's cents on
// what it plays, bass first.
std::vector<FretSlot> TiedSlotsOf(const StringGeometry& strings, std::size_t position, const TiedFret& fret,
                                  const CrossLine& line, const FretSides& edges, const BoardShape& shape,
                                  std::vector<double>& cents);

}  // namespace talvo
