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

template <typename Point>
double PathLength(const std::vector<Point>& path) {
  double length = 0;
  for (std::size_t i = 1; i < path.size(); ++i) length += Distance(path[i - 1], path[i]);
  return length;
}

// The path cut back along itself at each end: by the slot stop at the edges, or the
// machine's by the tool's radius. A straight one's new ends are each figured from both.
template <typename Point>
std::vector<Point> Trimmed(const std::vector<Point>& path, double atStart, double atEnd) {
  // The first point past the cut, and the cut between it and the one before.
  const auto cut = [](const std::vector<Point>& points, double by) {
    std::size_t next = 1;
    while (next + 1 < points.size() && Distance(points[next - 1], points[next]) < by) {
      by -= Distance(points[next - 1], points[next]);
      ++next;
    }
    return std::pair{next, Between(points[next - 1], points[next], by / Distance(points[next - 1], points[next]))};
  };
  const std::vector<Point> reversed(path.rbegin(), path.rend());
  const auto [startNext, start] = cut(path, atStart);
  const auto [endNext, end] = cut(reversed, atEnd);
  std::vector<Point> trimmed{start};
  for (std::size_t i = startNext; i < path.size() - endNext; ++i) trimmed.push_back(path[i]);
  trimmed.push_back(end);
  return trimmed;
}

// The cents string i plays off its own note when stopped where the line through `at`
// along `direction` crosses it, at the fret of position k: positive sharp.
double CentsOffAt(const StringGeometry& strings, std::size_t string, std::size_t position, BoardPoint at,
                  BoardPoint direction);

std::vector<FretSlot> SlotsOf(const StringGeometry& strings, std::size_t position, const CrossLine& line,
                              const FretSides& edges, const BoardShape& shape);

}  // namespace talvo
