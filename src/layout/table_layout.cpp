// The places of the fret table's lines.
#include "layout/table_layout.h"

#include <algorithm>

namespace talvo {

ScreenPlace RowPlace(int fretCounter) {
  const int n = std::clamp(fretCounter, 0, 40);
  if (n >= 1 && n <= 9) return {n + 2, 16};
  if (n >= 10 && n <= 20) return {n + 2, 15};
  if (n >= 21) return {n - 18, 45};
  return {2, 15};
}

}  // namespace talvo
