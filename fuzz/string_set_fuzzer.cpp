// The string set reader on any bytes: it never crashes, a refusal says why, and a set it
// accepts is one the model can take once its unit weights have given their tensions at a
// scale: every figure finite and above 0, no core thicker than its string, and the model's
// errors finite on it.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "frets/compensation.h"
#include "frets/string_set.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto result = talvo::ReadStringSet(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!result) {
    Require(!result.refusal().why.empty());
    return 0;
  }
  Require(!result->empty() && result->size() <= 18);
  const auto strung = talvo::AtScales(*result, std::vector<double>(result->size(), 650));
  if (!strung) {
    Require(!strung.refusal().why.empty());
    return 0;
  }
  for (const talvo::StringSpec& string : *strung) {
    Require(string.frequencyHz > 0 && string.gaugeMm > 0 && string.coreMm > 0 && string.coreMm <= string.gaugeMm);
    Require(string.tensionN > 0 && string.modulusGPa > 0 &&
            std::isfinite(string.frequencyHz + string.tensionN + string.modulusGPa));
    Require(std::isfinite(talvo::FretErrorCents({string, 650, {0.5, 3.5}, {}}, std::exp2(12 / 12.0))));
  }
  return 0;
}
