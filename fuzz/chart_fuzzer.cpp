// The chart reader on any bytes: it never crashes, a refusal says why, and a chart it
// accepts is one frets can follow: named frets, each name once, every ratio finite, above 1
// and above the one before it, at most two octaves; and an octave's chart rising on through
// the octaves above.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "frets/fret_chart.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto result = talvo::ReadFretChart(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!result) {
    Require(!result.refusal().why.empty());
    return 0;
  }
  Require(!result->frets.empty() && result->frets.size() <= 240);
  std::set<std::string> names;
  double before = 1;
  for (const talvo::NamedFret& fret : result->frets) {
    Require(!fret.name.empty() && names.insert(fret.name).second);
    Require(std::isfinite(fret.ratio) && fret.ratio > before && fret.ratio <= 4);
    before = fret.ratio;
  }
  double previous = 1;
  for (int fret = 1; talvo::ChartHasFret(*result, fret) && fret <= 240; ++fret) {
    const double ratio = talvo::RatioOfChartFret(*result, fret);
    Require(std::isfinite(ratio) && ratio > previous && !talvo::NameOfChartFret(*result, fret).empty());
    previous = ratio;
  }
  return 0;
}
