// Cutting the strip into tiles that fit the page.
#include "formats/page_layout.h"

#include <cmath>

namespace talvo {

PageLayout PageLayoutOf(double boardStartMm, double boardEndMm, PaperSize paper, double correction) {
  PageLayout layout;
  layout.widthMm = paper.widthMm / correction;
  layout.heightMm = paper.heightMm / correction;
  layout.stripTopMm = kMarginMm + kHeaderMm;
  layout.stripBottomMm = layout.heightMm - kMarginMm - kFooterMm;
  const double tileLength = layout.stripBottomMm - layout.stripTopMm;
  const double step = tileLength - kOverlapMm;
  const double first = boardStartMm - kBeforeNutMm;
  const double last = boardEndMm + kBeforeNutMm;
  const int count = last - first <= tileLength ? 1 : 1 + static_cast<int>(std::ceil((last - first - tileLength) / step));
  for (int i = 0; i < count; ++i) {
    const double start = first + i * step;
    layout.tiles.push_back({start, start + tileLength});
  }
  return layout;
}

}  // namespace talvo
