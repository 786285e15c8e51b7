// The Scala reader on any bytes: it never crashes, and a tuning it accepts is one that
// frets can follow: at least one note, every pitch finite and above the one before it,
// and the steps through further periods rising too.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "frets/scala_tuning.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto result = talvo::ReadScala(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!result) {
    Require(!result.refusal().why.empty());
    return 0;
  }
  Require(!result->ratios.empty());
  double before = 1;
  for (const double ratio : result->ratios) {
    Require(std::isfinite(ratio) && ratio > before);
    before = ratio;
  }
  const int steps = static_cast<int>(result->ratios.size()) * 3;
  double previous = 1;
  for (int step = 1; step <= steps && step <= 400; ++step) {
    const double ratio = talvo::RatioOfStep(*result, step);
    Require(!(ratio < previous));
    previous = ratio;
  }
  return 0;
}
