// The unit of a table, which follows from the scale length alone.
#include "entry/request_state.h"

namespace talvo {

MeasureUnit MeasureUnitOf(float scaleLength) {
  if (scaleLength >= 100) return MeasureUnit::Millimetres;
  if (scaleLength <= 36) return MeasureUnit::Inches;
  return MeasureUnit::Centimetres;
}

}  // namespace talvo
