// The PDF template through cairo: the strip down the page, tiled over as many pages as it
// takes, every page with the title block, the two bars and the notice to print at 100%.
#include <algorithm>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "formats/cairo_library.h"
#include "formats/page_layout.h"
#include "formats/pdf_document.h"
#include "formats/table_formats.h"
#include "formats/template_writers.h"
#include "frets/option_names.h"
#include "version.h"

namespace talvo {
namespace {

constexpr double kTitleHeightMm = 3.5;
constexpr double kNoteHeightMm = 3;
constexpr double kLeastLabelMm = 1.2;

void DrawCross(cairo_t* cairo, double x, double y) {
  DrawLine(cairo, x - kCrossMm, y, x + kCrossMm, y, 0.2);
  DrawLine(cairo, x, y - kCrossMm, x, y + kCrossMm, 0.2);
}

// The title block's lines broken after their commas to fit the page's width.
std::vector<std::string> Wrapped(cairo_t* cairo, const std::vector<std::string>& lines, double heightMm,
                                 double widthMm) {
  return WrappedAtCommas(lines, [&](const std::string& text) { return TextWidth(cairo, heightMm, text) <= widthMm; });
}

struct Title {
  std::vector<std::string> lines;
  double heightMm;
};

// The title block in the three lines above the bars, its text made smaller where it would
// take more or run past the margin; set once for every page.
Title TitleOf(cairo_t* cairo, const BoardDrawing& drawing, double pageWidthMm, const TemplateOptions& options) {
  constexpr std::size_t kTitleLines = 3;
  const double width = pageWidthMm - 2 * kMarginMm;
  double height = kTitleHeightMm;
  std::vector<std::string> title = drawing.titleBlock;
  const PaperSize size = TemplatePaper(drawing, options);
  title.back() += ", paper " +
                  (options.paperOfTheBoard ? "the board's own, " + FixedNumber(size.widthMm, 0) + " by " +
                                                 FixedNumber(size.heightMm, 0) + " mm"
                                           : std::string(PaperName(options.paper))) +
                  ", " + CorrectionText(options.correction);
  std::vector<std::string> lines = Wrapped(cairo, title, height, width);
  while (height > 1.5 && (lines.size() > kTitleLines ||
                          std::any_of(lines.begin(), lines.end(),
                                      [&](const std::string& l) { return TextWidth(cairo, height, l) > width; }))) {
    height *= 0.9;
    lines = Wrapped(cairo, title, height, width);
  }
  return {lines, height};
}

// The title block, the bars with their lengths, and the notice, at the top of each page.
void DrawHeader(cairo_t* cairo, const Title& title) {
  double y = kMarginMm + kTitleHeightMm;
  for (const std::string& line : title.lines) {
    ShowText(cairo, kMarginMm, y, title.heightMm, line);
    y += kTitleHeightMm * 1.5;
  }
  const double metricTop = kMarginMm + 16;
  const double inchTop = metricTop + 8;
  Cairo().cairo_rectangle(cairo, kMarginMm, metricTop, kMetricBarMm, kBarThicknessMm);
  Cairo().cairo_rectangle(cairo, kMarginMm, inchTop, kInchBarMm, kBarThicknessMm);
  Cairo().cairo_fill(cairo);
  ShowText(cairo, kMarginMm + kMetricBarMm + 3, metricTop + kBarThicknessMm - 0.5, kNoteHeightMm, "100 mm");
  ShowText(cairo, kMarginMm + kInchBarMm + 3, inchTop + kBarThicknessMm - 0.5, kNoteHeightMm, "4 in");
  ShowText(cairo, kMarginMm, inchTop + 14, kNoteHeightMm, kActualSizeNotice);
}

double PageXOf(const BoardDrawing& drawing, double y) { return kStripLeftMm + drawing.InMillimetres(y); }

// A stretch of the board, as board x from one to the other: on this tile's page or not.
bool OnTile(const Tile& tile, double fromMm, double toMm) {
  constexpr double kTextRoomMm = 5;  // a label's baseline may stand below the strip's top edge
  return std::max(fromMm, toMm) >= tile.boardStartMm - kTextRoomMm &&
         std::min(fromMm, toMm) <= tile.boardEndMm + kTextRoomMm;
}

template <typename PageY>
void DrawPolyline(cairo_t* cairo, const BoardDrawing& drawing, const PageY& pageY,
                  const std::vector<BoardPoint>& points, double widthMm, bool closed) {
  Cairo().cairo_set_line_width(cairo, widthMm);
  Cairo().cairo_move_to(cairo, PageXOf(drawing, points[0].y), pageY(points[0].x));
  for (std::size_t i = 1; i < points.size(); ++i)
    Cairo().cairo_line_to(cairo, PageXOf(drawing, points[i].y), pageY(points[i].x));
  if (closed) Cairo().cairo_close_path(cairo);
  Cairo().cairo_stroke(cairo);
}

// The least and the greatest x of the points, in millimetres.
std::pair<double, double> ReachMm(const BoardDrawing& drawing, const std::vector<BoardPoint>& points) {
  const auto [least, most] =
      std::minmax_element(points.begin(), points.end(), [](BoardPoint a, BoardPoint b) { return a.x < b.x; });
  return {drawing.InMillimetres(least->x), drawing.InMillimetres(most->x)};
}

// The tile's stretch of the board: only what stands on it is drawn (and clipped to the
// strip), not the whole board on every page.
void DrawStrip(cairo_t* cairo, const BoardDrawing& drawing, const PageLayout& layout, const Tile& tile) {
  Cairo().cairo_save(cairo);
  Cairo().cairo_rectangle(cairo, 0, layout.stripTopMm, layout.widthMm, layout.stripBottomMm - layout.stripTopMm);
  Cairo().cairo_clip(cairo);
  const auto mm = [&](double length) { return drawing.InMillimetres(length); };
  const auto pageY = [&](double x) { return PageYOf(layout, tile, mm(x)); };
  for (const BoardLine& line : drawing.lines) {
    if (!OnTile(tile, mm(line.x1), mm(line.x2))) continue;
    DrawLine(cairo, PageXOf(drawing, line.y1), pageY(line.x1), PageXOf(drawing, line.y2), pageY(line.x2), line.widthMm);
  }
  for (const BoardPolyline& line : drawing.polylines) {
    const auto [from, to] = ReachMm(drawing, line.points);
    if (OnTile(tile, from, to)) DrawPolyline(cairo, drawing, pageY, line.points, line.widthMm, false);
  }
  for (const BoardSlot& slot : drawing.slots) {
    const auto [from, to] = ReachMm(drawing, slot.corners);
    if (OnTile(tile, from, to)) DrawPolyline(cairo, drawing, pageY, slot.corners, slot.widthMm, true);
  }
  if (!drawing.outline.empty()) DrawPolyline(cairo, drawing, pageY, drawing.outline, drawing.outlineWidthMm, true);
  for (const BoardCircle& circle : drawing.markers) {
    if (!OnTile(tile, mm(circle.centre.x - circle.radius), mm(circle.centre.x + circle.radius))) continue;
    Cairo().cairo_set_line_width(cairo, circle.widthMm);
    Cairo().cairo_new_sub_path(cairo);
    Cairo().cairo_arc(cairo, PageXOf(drawing, circle.centre.y), pageY(circle.centre.x), mm(circle.radius), 0,
                      2 * std::numbers::pi);
    Cairo().cairo_stroke(cairo);
  }
  // A label that would reach the crosses on the right is set smaller, down to a least size.
  const double rightmost = layout.widthMm - kMarginMm - 2 * kCrossMm - 1;  // the crosses, in the page's own millimetres
  for (const BoardText& label : drawing.labels) {
    // Whole on this page or left to the page that has it whole: the tiles overlap by more than a label.
    const double baseline = pageY(label.x);
    if (baseline - label.heightMm < layout.stripTopMm || baseline + label.heightMm / 3 > layout.stripBottomMm) continue;
    const double x = PageXOf(drawing, label.y);
    // Measured only where a label's widest likely width (two thirds of its height a character) might not fit.
    const bool fits = x + label.heightMm * 2 / 3 * static_cast<double>(label.text.size()) <= rightmost;
    const double width = fits ? 0 : TextWidth(cairo, label.heightMm, label.text);
    const double height =
        x + width <= rightmost ? label.heightMm : std::max(kLeastLabelMm, label.heightMm * (rightmost - x) / width);
    ShowText(cairo, x, pageY(label.x), height, label.text);
  }
  Cairo().cairo_restore(cairo);
}

// Where tile `next` overlaps the one before: the cut line on the later page and two
// crosses on both, which meet when the cut page is laid over the other.
void DrawJoin(cairo_t* cairo, const BoardDrawing& drawing, const PageLayout& layout, std::size_t next,
              std::size_t page) {
  const Tile& tile = layout.tiles[page];
  const double middle = CutLineMm(layout.tiles[next]);
  for (const double at : {middle - kOverlapMm / 4, middle + kOverlapMm / 4}) {
    DrawCross(cairo, kStripLeftMm - 10, PageYOf(layout, tile, at));
    DrawCross(cairo, layout.widthMm - kMarginMm - kCrossMm, PageYOf(layout, tile, at));
  }
  if (page != next) return;
  const double y = PageYOf(layout, tile, middle);
  const double dashes[] = {2, 1.5};
  Cairo().cairo_save(cairo);
  Cairo().cairo_set_dash(cairo, dashes, 2, 0);
  DrawLine(cairo, 2, y, PageXOf(drawing, drawing.width) + 2, y, 0.2);  // across the strip, clear of the labels
  Cairo().cairo_restore(cairo);
}

void DrawPage(cairo_t* cairo, const BoardDrawing& drawing, const PageLayout& layout, const Title& title,
              std::size_t page) {
  DrawHeader(cairo, title);
  DrawStrip(cairo, drawing, layout, layout.tiles[page]);
  if (page > 0) {
    DrawJoin(cairo, drawing, layout, page, page);
    // Above the strip, where no label can stand in its way.
    ShowText(cairo, kMarginMm, layout.stripTopMm - 3, kNoteHeightMm,
             "Cut along the dashed line and lay this page over page " + std::to_string(page) +
                 ", the crosses on its crosses.");
  }
  if (page + 1 < layout.tiles.size()) DrawJoin(cairo, drawing, layout, page + 1, page);
  ShowText(cairo, kMarginMm, layout.heightMm - kMarginMm, kNoteHeightMm,
           "page " + std::to_string(page + 1) + " of " + std::to_string(layout.tiles.size()));
}

void DrawBar(cairo_t* cairo, double x, double y, double width, double height) {
  Cairo().cairo_rectangle(cairo, x, y, width, height);
  Cairo().cairo_fill(cairo);
}

}  // namespace

namespace {

constexpr double kBendLabelMm = 20;  // room for "fret 12" before each bend

// The compensated frets at full size, one under another, for a bending jig or press: each
// along its chord (dashed), its path bent through its strings' points (ticked), and its
// largest offset. Pages of the template's paper, as many as they take.
void DrawBends(cairo_t* cairo, const BoardDrawing& drawing, PaperSize paper, const Correction& correction) {
  if (drawing.bends.empty()) return;
  const double width = paper.widthMm / correction.across, height = paper.heightMm / correction.along;
  const auto heading = [&]() {
    ShowText(cairo, kMarginMm, kMarginMm + kTitleHeightMm, kTitleHeightMm,
             "Bending template: each compensated fret at full size, print at 100 %");
    ShowText(cairo, kMarginMm, kMarginMm + 9, kNoteHeightMm,
             "Along the straight line between its ends (dashed), bent through its strings (ticked); offsets toward the "
             "bridge.");
    return kMarginMm + 18;
  };
  double y = heading();
  for (const FretBend& bend : drawing.bends) {
    double most = 0;
    for (const BoardPoint point : bend.path) most = std::max(most, std::abs(point.y));
    const double rowMm = std::max(12.0, 2 * most + 9);
    if (y + rowMm > height - kMarginMm) {
      Cairo().cairo_show_page(cairo);
      y = heading();
    }
    const double chord = y + rowMm / 2, left = kMarginMm + kBendLabelMm;
    ShowText(cairo, kMarginMm, chord + kNoteHeightMm / 3, kNoteHeightMm, "fret " + bend.label);
    const double length = bend.path.back().x;
    if (left + length > width - kMarginMm) {
      ShowText(cairo, left, chord + kNoteHeightMm / 3, kNoteHeightMm,
               std::string("longer than the page is wide: bend it by its offsets (") + kTableOption + " fret-offsets)");
      y += rowMm;
      continue;
    }
    const double dash[] = {1.0, 1.0};
    Cairo().cairo_set_dash(cairo, dash, 2, 0);
    DrawLine(cairo, left, chord, left + length, chord, 0.1);
    Cairo().cairo_set_dash(cairo, nullptr, 0, 0);
    Cairo().cairo_set_line_width(cairo, 0.2);
    Cairo().cairo_move_to(cairo, left + bend.path.front().x, chord - bend.path.front().y);
    for (const BoardPoint point : bend.path) Cairo().cairo_line_to(cairo, left + point.x, chord - point.y);
    Cairo().cairo_stroke(cairo);
    for (const BoardPoint point : bend.strings) {
      DrawLine(cairo, left + point.x, chord - point.y - 1.5, left + point.x, chord - point.y + 1.5, 0.1);
    }
    ShowText(cairo, left + length + 3, chord + kNoteHeightMm / 3, kNoteHeightMm,
             "largest offset " + FixedNumber(most, 2) + " mm");
    y += rowMm;
  }
  Cairo().cairo_show_page(cairo);
}

}  // namespace

std::string PdfOf(const BoardDrawing& drawing, const TemplateOptions& options) {
  const PaperSize paper = TemplatePaper(drawing, options);
  const PageLayout layout = PageLayoutOf(drawing.InMillimetres(drawing.start), DrawingEndMm(drawing), paper,
                                         options.correction, AcrossLinesOf(drawing));
  PdfDocument document(paper, options.correction, drawing.titleBlock.front());
  cairo_t* cairo = document.Cairo_();
  const Title title = TitleOf(cairo, drawing, layout.widthMm, options);
  for (std::size_t page = 0; page < layout.tiles.size(); ++page) {
    DrawPage(cairo, drawing, layout, title, page);
    Cairo().cairo_show_page(cairo);
  }
  DrawBends(cairo, drawing, paper, options.correction);
  return document.Finished();
}

// A 150 mm and a 6 in bar across the page and down it, a 10 mm grid, and what to measure.
std::string CalibrationPdfOf(Paper paper, Correction correction) {
  constexpr double kBarMm = 150, kSixInchesMm = 152.4, kThickMm = 4, kTopMm = 72, kGridMm = 10;
  const std::string title = "TALVO " + std::string(kVersion) + " printer calibration: " + PaperName(paper) +
                            " paper, " + CorrectionText(correction);
  PdfDocument document(PaperSizeOf(paper), correction, title);
  cairo_t* cairo = document.Cairo_();
  ShowText(cairo, kMarginMm, kMarginMm + kTitleHeightMm, kTitleHeightMm, title);
  const std::string steps[] = {
      std::string("1. Print this page at actual size: 100 %, no fitting to the page (talvo calibrate ") + kPrintOption +
          " does).",
      "2. Measure the bars across the page: A, the 150 mm bar (or the 6 in bar, in inches).",
      "3. Measure the bars down the page: B, the same way.",
      std::string("4. Give every template ") + kCorrectionOption +
          " 150/A,150/B (or 6/A,6/B): across first, then along.",
      "The 10 mm grid shows whether the printer keeps its squares square."};
  double y = kMarginMm + 12;
  for (const std::string& step : steps) {
    ShowText(cairo, kMarginMm, y, kNoteHeightMm, step);
    y += 5;
  }
  const double across = 2 * kMarginMm;
  DrawBar(cairo, across, 48, kBarMm, kThickMm);
  DrawBar(cairo, across, 58, kSixInchesMm, kThickMm);
  ShowText(cairo, across + kSixInchesMm + 3, 48 + kThickMm - 0.5, kNoteHeightMm, "150 mm");
  ShowText(cairo, across + kSixInchesMm + 3, 58 + kThickMm - 0.5, kNoteHeightMm, "6 in");
  DrawBar(cairo, across, kTopMm, kThickMm, kBarMm);
  DrawBar(cairo, across + 10, kTopMm, kThickMm, kSixInchesMm);
  ShowText(cairo, across - 2, kTopMm + kSixInchesMm + 6, kNoteHeightMm, "150 mm, 6 in");
  const double gridLeft = across + 30;
  for (int line = 0; line <= 12; ++line) {
    DrawLine(cairo, gridLeft + line * kGridMm, kTopMm, gridLeft + line * kGridMm, kTopMm + 12 * kGridMm, 0.2);
    DrawLine(cairo, gridLeft, kTopMm + line * kGridMm, gridLeft + 12 * kGridMm, kTopMm + line * kGridMm, 0.2);
  }
  Cairo().cairo_show_page(cairo);
  return document.Finished();
}

}  // namespace talvo
