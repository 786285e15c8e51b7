// The plot drawn to a scale a reader can measure: the tolerance band and the points on
// one cents scale, the frets evenly along; nothing joins the points, so each stands alone.
#include "formats/report_pdf.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <sstream>

#include "formats/page_layout.h"
#include "formats/pdf_document.h"
#include "measure/number_text.h"

namespace talvo {
namespace {

// All in page millimetres; kLeftRoomMm is the room kept left of the plot's frame for the cents
// labels.
constexpr double kTitleMm = 3.5, kLabelMm = 2.5, kPlotHeightMm = 80, kLeftRoomMm = 12;
constexpr double kMarkerMm = 0.8, kTextMm = 2.8, kHeadlineMm = 5;

struct Colour {
  double red, green, blue;
};
// Both the points and the legend pick a series' colour by its index modulo six, so they agree; a
// seventh series takes the first colour again.
constexpr std::array<Colour, 6> kSeriesColours = {
    {{0.0, 0.3, 0.8}, {0.85, 0.4, 0.0}, {0.0, 0.55, 0.2}, {0.8, 0.0, 0.1}, {0.5, 0.1, 0.6}, {0.45, 0.3, 0.1}}};
constexpr Colour kBand = {0.88, 0.94, 0.88}, kGrid = {0.75, 0.75, 0.75};

void SetColour(cairo_t* cairo, Colour colour) {
  Cairo().cairo_set_source_rgb(cairo, colour.red, colour.green, colour.blue);
}

// The scale's half height: a round step, at most five of them, holding every point and
// half as much again as the tolerance.
struct CentsScale {
  double largest = 1, step = 1;
};

// With a tolerance of 5 and a furthest point at 12 ± 1, largest is 13: steps up to 2 reach only
// 10, so step 5 is taken and 13 rounds up to 15, three steps each way. The max with step keeps the
// scale above zero, which Y divides by, when the tolerance is zero and there are no points.
CentsScale CentsScaleOf(const CentsPlot& plot) {
  double largest = plot.toleranceCents * 1.5;
  for (const CentsSeries& series : plot.series) {
    for (const CentsPoint& point : series.points)
      largest = std::max(largest, std::abs(point.cents) + point.uncertainty);
  }
  for (const double step : {0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 50.0, 100.0, 200.0}) {
    if (largest <= 5 * step) return {std::max(step, std::ceil(largest / step) * step), step};
  }
  // Reached only past 1000 cents; points beyond ±500 are then held at the frame by Y.
  return {500, 100};
}

struct PlotBox {
  double left, top, width, height;
  int lastFret;
  CentsScale scale;
  // Fret 0 falls on the left edge and, through the + 1, the last fret stays inside the right one:
  // fret 24 of 24 stands at 24/25 of the width.
  double X(double fret) const { return left + width * fret / (lastFret + 1); }
  // Page y grows downward, so positive cents are subtracted from the middle. On a ±15 scale 80 mm
  // high, 7.5 cents stands 20 mm above it; the clamp keeps larger values on the frame.
  double Y(double cents) const {
    return top + height / 2 - std::clamp(cents, -scale.largest, scale.largest) / scale.largest * height / 2;
  }
};

void DrawAxes(cairo_t* cairo, const PlotBox& box, double toleranceCents) {
  // The band is filled first, so that the grid lines, and later the points, are painted over it.
  SetColour(cairo, kBand);
  Cairo().cairo_rectangle(cairo, box.left, box.Y(toleranceCents), box.width,
                          box.Y(-toleranceCents) - box.Y(toleranceCents));
  Cairo().cairo_fill(cairo);
  // The largest is a whole number of steps, and rounding takes off any floating-point residue;
  // counting in integers makes k == 0 hit the zero line exactly.
  const int steps = static_cast<int>(std::lround(box.scale.largest / box.scale.step));
  for (int k = -steps; k <= steps; ++k) {
    const double y = box.Y(k * box.scale.step);
    SetColour(cairo, k == 0 ? Colour{0, 0, 0} : kGrid);
    DrawLine(cairo, box.left, y, box.left + box.width, y, k == 0 ? 0.3 : 0.1);
    SetColour(cairo, {0, 0, 0});
    const std::string label = SignedNumber(k * box.scale.step, box.scale.step < 1 ? 1 : 0);
    ShowText(cairo, box.left - 1.5 - TextWidth(cairo, kLabelMm, label), y + kLabelMm / 3, kLabelMm, label);
  }
  // Labels start at the first multiple, so a 36-fret scale shows 5, 10 and on to 35, and fret 0
  // has none.
  const int every = box.lastFret <= 24 ? 1 : box.lastFret <= 60 ? 5 : 10;
  for (int fret = every; fret <= box.lastFret; fret += every) {
    const std::string label = std::to_string(fret);
    ShowText(cairo, box.X(fret) - TextWidth(cairo, kLabelMm, label) / 2, box.top + box.height + kLabelMm + 1.5,
             kLabelMm, label);
  }
  // The frame takes the black that the grid loop set last.
  Cairo().cairo_set_line_width(cairo, 0.3);
  Cairo().cairo_rectangle(cairo, box.left, box.top, box.width, box.height);
  Cairo().cairo_stroke(cairo);
  ShowText(cairo, box.left + box.width - TextWidth(cairo, kLabelMm, "fret"), box.top + box.height + 2 * kLabelMm + 3,
           kLabelMm, "fret");
}

void DrawSeries(cairo_t* cairo, const PlotBox& box, const CentsSeries& series, Colour colour) {
  SetColour(cairo, colour);
  for (const CentsPoint& point : series.points) {
    const double x = box.X(point.fret);
    if (point.uncertainty > 0)
      DrawLine(cairo, x, box.Y(point.cents - point.uncertainty), x, box.Y(point.cents + point.uncertainty), 0.2);
    // cairo_arc draws a line from the current point to the arc's start where there is one; a new
    // sub-path prevents that.
    Cairo().cairo_new_sub_path(cairo);
    Cairo().cairo_arc(cairo, x, box.Y(point.cents), kMarkerMm, 0, 2 * std::numbers::pi);
    Cairo().cairo_fill(cairo);
  }
}

// The legend under the fret numbers, as many to a line as fit; where it ends.
double DrawLegend(cairo_t* cairo, const PlotBox& box, const CentsPlot& plot) {
  double x = box.left, y = box.top + box.height + 3 * kLabelMm + 7;
  for (std::size_t i = 0; i < plot.series.size(); ++i) {
    const std::string& name = plot.series[i].name;
    // Marker, gap, name and the space before the next entry. That last space counts in the fit
    // below, and a name too wide for any line stays on the one it starts instead of leaving an
    // empty line above.
    const double width = 2 * kMarkerMm + 2 + TextWidth(cairo, kLabelMm, name) + 5;
    if (x + width > box.left + box.width && x > box.left) {
      x = box.left;
      y += kLabelMm * 1.6;
    }
    SetColour(cairo, kSeriesColours[i % kSeriesColours.size()]);
    Cairo().cairo_new_sub_path(cairo);
    Cairo().cairo_arc(cairo, x + kMarkerMm, y - kLabelMm / 3, kMarkerMm, 0, 2 * std::numbers::pi);
    Cairo().cairo_fill(cairo);
    SetColour(cairo, {0, 0, 0});
    ShowText(cairo, x + 2 * kMarkerMm + 2, y, kLabelMm, name);
    x += width;
  }
  return y + kLabelMm * 2;
}

constexpr Colour kRefret = {0.85, 0.0, 0.0}, kCutOff = {0.95, 0.55, 0.0};
constexpr double kStripMm = 10;

// The boards one under the other, each scaled to the page's width: the foot of the last.
double DrawBoards(cairo_t* cairo, const std::vector<ReportBoard>& boards, double top, double width) {
  if (boards.empty()) return top;
  double y = top + kLabelMm;
  ShowText(cairo, kMarginMm, y, kLabelMm,
           "the board as measured, nut to saddle: the frets to refret in red, "
           "those cut off their rule in orange");
  for (const ReportBoard& board : boards) {
    y += 2 * kLabelMm;
    SetColour(cairo, {0, 0, 0});
    ShowText(cairo, kMarginMm, y, kLabelMm, board.name);
    y += kLabelMm;
    // Each board fills the same width, so boards of different lengths are not to one scale: at 190
    // mm, a 650 mm board draws 0.29 mm for each of its own.
    const double perMm = width / board.lengthMm;
    SetColour(cairo, kGrid);
    Cairo().cairo_rectangle(cairo, kMarginMm, y, width, kStripMm);
    Cairo().cairo_set_line_width(cairo, 0.2);
    Cairo().cairo_stroke(cairo);
    SetColour(cairo, {0, 0, 0});
    for (const double at : {0.0, board.lengthMm})
      DrawLine(cairo, kMarginMm + at * perMm, y, kMarginMm + at * perMm, y + kStripMm, 0.8);
    for (const DrawnFret& fret : board.frets) {
      const double x = kMarginMm + fret.fromNutMm * perMm;
      SetColour(cairo, fret.mark == FretMark::Refret   ? kRefret
                       : fret.mark == FretMark::CutOff ? kCutOff
                                                       : Colour{0, 0, 0});
      DrawLine(cairo, x, y, x, y + kStripMm, fret.mark == FretMark::None ? 0.25 : 0.6);
      const std::string label = std::to_string(fret.fret);
      ShowText(cairo, x - TextWidth(cairo, kLabelMm * 0.8, label) / 2, y + kStripMm + kLabelMm, kLabelMm * 0.8, label);
    }
    y += kStripMm + kLabelMm;
  }
  // The last fret may have left red or orange set, and the report's text that follows sets no
  // colour itself.
  SetColour(cairo, {0, 0, 0});
  return y + kLabelMm;
}

// Blank lines inside the text are kept, but a final newline adds no empty line; empty text gives
// none.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// The headline in large type under the title, each line within the page's width: the
// last line's foot.
double DrawHeadline(cairo_t* cairo, const std::vector<std::string>& headline, double top, double width) {
  double y = top;
  for (const std::string& line : headline) {
    const double size = std::min(kHeadlineMm, kHeadlineMm * width / std::max(1.0, TextWidth(cairo, kHeadlineMm, line)));
    y += size * 1.4;
    ShowText(cairo, kMarginMm, y, size, line);
  }
  return y;
}

}  // namespace

std::string ReportPdfOf(const std::string& title, const std::vector<std::string>& headline, const CentsPlot& plot,
                        const std::vector<ReportBoard>& boards, const std::string& text, PaperSize paper) {
  PdfDocument document(paper, Correction{}, title, kReportFontPath);
  cairo_t* cairo = document.Cairo_();
  // Starts at 1 so that a plot without points still has a fret on its axis.
  int lastFret = 1;
  for (const CentsSeries& series : plot.series) {
    for (const CentsPoint& point : series.points) lastFret = std::max(lastFret, point.fret);
  }
  const double width = paper.widthMm - 2 * kMarginMm;
  ShowText(cairo, kMarginMm, kMarginMm + kTitleMm, kTitleMm, title);
  const double below = DrawHeadline(cairo, headline, kMarginMm + kTitleMm, width) + kTitleMm;
  ShowText(cairo, kMarginMm, below + 1.6 * kTitleMm, kLabelMm, plot.title);
  const PlotBox box{kMarginMm + kLeftRoomMm, below + 2.5 * kTitleMm, width - kLeftRoomMm, kPlotHeightMm, lastFret,
                    CentsScaleOf(plot)};
  DrawAxes(cairo, box, plot.toleranceCents);
  for (std::size_t i = 0; i < plot.series.size(); ++i)
    DrawSeries(cairo, box, plot.series[i], kSeriesColours[i % kSeriesColours.size()]);
  // The legend is drawn first, as its end is where the boards begin; without boards the text
  // follows straight from there.
  double y = DrawBoards(cairo, boards, DrawLegend(cairo, box, plot), width);
  const std::vector<std::string> lines = LinesOf(text);
  std::string longest;
  for (const std::string& line : lines) longest = line.size() > longest.size() ? line : longest;
  // One size for the whole text, set by its line with the most bytes, so every line is scaled
  // alike.
  const double size = std::min(kTextMm, kTextMm * width / std::max(1.0, TextWidth(cairo, kTextMm, longest)));
  for (const std::string& line : lines) {
    // Further pages carry only text, at the same size, from the top margin down.
    if (y + size > paper.heightMm - kMarginMm) {
      Cairo().cairo_show_page(cairo);
      y = kMarginMm;
    }
    y += size * 1.25;
    ShowText(cairo, kMarginMm, y, size, line);
  }
  // Ends the page still open, which with empty text is the one holding the plot.
  Cairo().cairo_show_page(cairo);
  return document.Finished();
}

}  // namespace talvo
