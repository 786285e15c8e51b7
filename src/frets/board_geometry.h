// Points, lines and distances in the plane: the board's points and the machine's, each
// a type with x and y, share these.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace talvo {

struct BoardPoint {
  double x = 0;  // along the board, toward the bridge; the nut (a fanned one's treble end) at 0
  double y = 0;  // across it, from the centre line toward the treble side: the bass side is -y
};

// The point `share` of the way from a to b.
template <typename Point>
Point Between(Point a, Point b, double share) {
  return {a.x + (b.x - a.x) * share, a.y + (b.y - a.y) * share};
}

template <typename Point>
double Distance(Point a, Point b) {
  return std::hypot(b.x - a.x, b.y - a.y);
}

// How far a point stands from the line through a and b, square to it.
template <typename Point>
double DistanceFromLine(Point point, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  return std::abs(dx * (a.y - point.y) - (a.x - point.x) * dy) / std::hypot(dx, dy);
}

// How far a point stands from the nearest point of the segment from a to b.
template <typename Point>
double DistanceFromSegment(Point point, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double share = std::clamp(((point.x - a.x) * dx + (point.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return Distance(point, Between(a, b, share));
}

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

}  // namespace talvo
