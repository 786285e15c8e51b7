// Cutting the strip into tiles that fit the page, with cuts clear of every line.
#include "formats/page_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace talvo {
namespace {

double DistanceToLines(double at, const std::vector<Span>& across) {
  double nearest = std::numeric_limits<double>::infinity();
  for (const Span& span : across) {
    nearest = std::min(nearest, at < span.fromMm ? span.fromMm - at : at > span.toMm ? at - span.toMm : 0.0);
  }
  return nearest;
}

// The latest cut at or before the full page's that is clear of every line, looking back
// as far as half a page; where none is, the one furthest from the lines there.
double ClearCut(double latest, double earliest, const std::vector<Span>& across) {
  constexpr double kStepMm = 0.1;
  double best = latest, bestDistance = -1;
  for (double at = latest; at >= earliest; at -= kStepMm) {
    const double distance = DistanceToLines(at, across);
    if (distance >= kCutClearMm) return at;
    if (distance > bestDistance) {
      best = at;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace

std::vector<Span> AcrossLinesOf(const BoardDrawing& drawing) {
  std::vector<Span> across;
  for (const BoardLine& line : drawing.lines) {
    if (std::abs(line.y2 - line.y1) <= std::abs(line.x2 - line.x1)) continue;  // along the board
    across.push_back(
        {drawing.InMillimetres(std::min(line.x1, line.x2)), drawing.InMillimetres(std::max(line.x1, line.x2))});
  }
  const auto reach = [&](const std::vector<BoardPoint>& points) {
    const auto [least, most] =
        std::minmax_element(points.begin(), points.end(), [](BoardPoint a, BoardPoint b) { return a.x < b.x; });
    across.push_back({drawing.InMillimetres(least->x), drawing.InMillimetres(most->x)});
  };
  for (const BoardPolyline& line : drawing.polylines) reach(line.points);
  for (const BoardSlot& slot : drawing.slots) reach(slot.corners);
  for (std::size_t i = 0; i < drawing.outline.size(); ++i) {  // the nut and the board's end
    const BoardPoint from = drawing.outline[i], to = drawing.outline[(i + 1) % drawing.outline.size()];
    if (std::abs(to.y - from.y) <= std::abs(to.x - from.x)) continue;
    across.push_back({drawing.InMillimetres(std::min(from.x, to.x)), drawing.InMillimetres(std::max(from.x, to.x))});
  }
  return across;
}

double LabelsReachMm(const BoardDrawing& drawing) {
  double reach = 0;
  for (const BoardText& label : drawing.labels) {
    std::size_t characters = 0;
    for (const char byte : label.text) characters += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    reach = std::max(
        reach, kStripLeftMm + drawing.InMillimetres(label.y) + 0.52 * label.heightMm * static_cast<double>(characters));
  }
  return reach;
}

double DrawingEndMm(const BoardDrawing& drawing) {
  double end = drawing.length;
  for (const BoardText& label : drawing.labels) end = std::max(end, label.x + drawing.InItsUnit(label.heightMm / 3));
  return drawing.InMillimetres(end);
}

double BoardWidthMm(const BoardDrawing& drawing) {
  double most = 0;
  for (const BoardLine& line : drawing.lines) {
    if (line.layer != Layer::Labels) most = std::max({most, line.y1, line.y2});
  }
  for (const BoardPoint point : drawing.outline) most = std::max(most, point.y);
  return drawing.InMillimetres(most);
}

PaperSize PaperOfTheBoard(const BoardDrawing& drawing) {
  constexpr double kLeastWidthMm = 2 * kMarginMm + kInchBarMm + 20;  // the bars and their lengths
  const double across =
      std::max(LabelsReachMm(drawing), kStripLeftMm + BoardWidthMm(drawing)) + 2 * kCrossMm + kMarginMm + 1;
  const double along = kMarginMm + kHeaderMm + DrawingEndMm(drawing) - drawing.InMillimetres(drawing.start) +
                       2 * kBeforeNutMm + kFooterMm + kMarginMm + 1;
  return {std::ceil(std::max(across, kLeastWidthMm)), std::ceil(along)};
}

PaperSize TemplatePaper(const BoardDrawing& drawing, const TemplateOptions& options) {
  return options.paperOfTheBoard ? PaperOfTheBoard(drawing) : PaperSizeOf(options.paper);
}

PageLayout PageLayoutOf(double boardStartMm, double boardEndMm, PaperSize paper, Correction correction,
                        const std::vector<Span>& across) {
  PageLayout layout;
  layout.widthMm = paper.widthMm / correction.across;
  layout.heightMm = paper.heightMm / correction.along;
  layout.stripTopMm = kMarginMm + kHeaderMm;
  layout.stripBottomMm = layout.heightMm - kMarginMm - kFooterMm;
  const double tileLength = layout.stripBottomMm - layout.stripTopMm;
  const double step = tileLength - kOverlapMm;
  // A page for the few millimetres past the bridge alone is not worth its paper: the
  // strip may end closer after the bridge where that saves it.
  constexpr double kLeastPastEndMm = 2.5;
  const double last = boardEndMm + kLeastPastEndMm;
  layout.tiles.push_back({boardStartMm - kBeforeNutMm, boardStartMm - kBeforeNutMm + tileLength});
  while (layout.tiles.back().boardEndMm < last) {
    const double fullPage = layout.tiles.back().boardStartMm + step + kOverlapMm / 2;
    const double cut = ClearCut(fullPage, fullPage - step / 2, across);
    const double start = cut - kOverlapMm / 2;
    layout.tiles.push_back({start, start + tileLength});
  }
  return layout;
}

}  // namespace talvo
