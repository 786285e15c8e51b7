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

}  // namespace talvo
