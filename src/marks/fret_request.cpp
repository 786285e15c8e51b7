// The unit a scale length's size says, and the dulcimer scales' fret counts.
#include "marks/fret_request.h"

namespace talvo {

MeasureUnit MeasureUnitOf(float scaleLength) {
  if (scaleLength >= 100) return MeasureUnit::Millimetres;
  if (scaleLength <= 36) return MeasureUnit::Inches;
  return MeasureUnit::Centimetres;
}

std::optional<int> DulcimerFrets(Configuration configuration, DulcimerScale scale) {
  if (scale == DulcimerScale::None) return std::nullopt;
  const bool shortScale = scale == DulcimerScale::Short;
  if (configuration == Configuration::Diatonic) return shortScale ? 14 : 17;
  if (configuration == Configuration::ModifiedDiatonic) return shortScale ? 16 : 19;
  return std::nullopt;
}

}  // namespace talvo
