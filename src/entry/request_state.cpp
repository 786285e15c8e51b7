// The configuration's name, and the unit of a table, which follows from the scale length alone.
#include "entry/request_state.h"

namespace talvo {

std::string_view ConfigurationName(Configuration configuration) {
  switch (configuration) {
    case Configuration::Diatonic: return "DIATONIC";
    case Configuration::ModifiedDiatonic: return "MODIFIED DIATONIC";
    case Configuration::Chromatic: return "CHROMATIC";
  }
  return {};
}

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
