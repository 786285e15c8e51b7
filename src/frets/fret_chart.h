// A chart of named frets as makers of tied and movable frets write it: a small CSV under
// the header name,ratio or name,cents, one fret a row from the nut up, "#" lines comments.
// A ratio is a/b or a number (3/2, 1.0535); cents a number (203.91). A chart that ends on
// the octave and stays within it repeats in every further octave (its names marked ' for
// each octave up); any other, one past the octave or short of it, is taken as written.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "measure/refusal.h"

namespace talvo {

struct NamedFret {
  std::string name;  // "segah", "Dügâh"
  double ratio = 1;  // above the open string
};

struct FretChart {
  std::vector<NamedFret> frets;  // rising
  bool byOctaves = false;        // within the octave and ending on it: repeated above
};

inline constexpr std::size_t kLargestChartFile = 1 << 16;
inline constexpr std::size_t kLongestFretName = 40;  // characters
inline constexpr double kHighestChartCents = 2400;   // two octaves above the open string

Checked<FretChart> ReadFretChart(std::string_view text);

// The frets a chart gives: as many as asked where it repeats, else its own.
bool ChartHasFret(const FretChart& chart, int fret);
// Fret k's ratio and name (k from 1), the chart repeated by the octave where it is.
double RatioOfChartFret(const FretChart& chart, int fret);
std::string NameOfChartFret(const FretChart& chart, int fret);

}  // namespace talvo
