// The SVG template: one piece at true size, millimetres for width and height with a
// viewBox to match, text as text, and nothing that refers outside the file. Each kind of
// line is an Inkscape layer, so a laser or CAM program can select it; the cut style keeps
// only the lines, as hairlines with one colour an operation.
#include <algorithm>
#include <string>
#include <vector>

#include "formats/page_layout.h"
#include "formats/table_formats.h"
#include "formats/template_writers.h"

namespace talvo {
namespace {

constexpr double kLabelsWidthMm = 85;
constexpr double kHeaderWidthMm = 190;
constexpr double kHairlineMm = 0.01;

std::string Escaped(const std::string& text) {
  std::string escaped;
  for (const char character : text) {
    if (character == '&') {
      escaped += "&amp;";
    } else if (character == '<') {
      escaped += "&lt;";
    } else if (character == '>') {
      escaped += "&gt;";
    } else {
      escaped += character;
    }
  }
  return escaped;
}

std::string Number(double value) { return ExactNumber(value); }

// A layer Inkscape shows as one, by its name.
std::string LayerStart(const std::string& name, const std::string& attributes) {
  return "<g inkscape:groupmode=\"layer\" id=\"layer-" + name + "\" inkscape:label=\"" + name + "\" " + attributes +
         ">\n";
}

// Text keeps the runs of blanks between a label's figures.
constexpr const char* kTextStyle =
    "font-family=\"DejaVu Sans, sans-serif\" fill=\"black\" stroke=\"none\" xml:space=\"preserve\"";

void AddText(std::string& svg, double x, double y, double heightMm, const std::string& text) {
  svg += "<text x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" font-size=\"" + Number(heightMm) + "\">" +
         Escaped(text) + "</text>\n";
}

void AddBar(std::string& svg, double top, double lengthMm, const std::string& name) {
  svg += "<rect x=\"" + Number(kMarginMm) + "\" y=\"" + Number(top) + "\" width=\"" + Number(lengthMm) +
         "\" height=\"" + Number(kBarThicknessMm) + "\" fill=\"black\"/>\n";
  AddText(svg, kMarginMm + lengthMm + 3, top + kBarThicknessMm - 0.5, 3, name);
}

// Page coordinates of the board: the strip down the page from its edge, the nut near the top.
struct OnPage {
  const BoardDrawing& drawing;
  double nutY;
  double X(double boardY) const { return kStripLeftMm + drawing.InMillimetres(boardY); }
  double Y(double boardX) const { return nutY + drawing.InMillimetres(boardX); }
};

// The title's lines broken at their commas where they would run past the header's width,
// judged by the font's widest likely character (an SVG's reader sets the text, not this program).
std::vector<std::string> WrappedTitle(const std::vector<std::string>& title) {
  constexpr std::size_t kMostCharacters = (kHeaderWidthMm - 2 * kMarginMm) / (3.5 * 0.6);
  return WrappedAtCommas(title, [](const std::string& text) { return text.size() <= kMostCharacters; });
}

void AddHeader(std::string& svg, const BoardDrawing& drawing, const Correction& correction) {
  svg += LayerStart("title", kTextStyle);
  std::vector<std::string> title = drawing.titleBlock;
  title.back() += ", " + CorrectionText(correction);  // an SVG has no paper of its own
  double y = kMarginMm + 3.5;
  for (const std::string& line : WrappedTitle(title)) {
    AddText(svg, kMarginMm, y, 3.5, line);
    y += 5.25;
  }
  AddBar(svg, kMarginMm + 16, kMetricBarMm, "100 mm");
  AddBar(svg, kMarginMm + 24, kInchBarMm, "4 in");
  AddText(svg, kMarginMm, kMarginMm + 38, 3, kActualSizeNotice);
  svg += "</g>\n";
}

bool HasLines(const BoardDrawing& drawing, Layer layer) {
  return std::any_of(drawing.lines.begin(), drawing.lines.end(),
                     [layer](const BoardLine& line) { return line.layer == layer; }) ||
         std::any_of(drawing.polylines.begin(), drawing.polylines.end(),
                     [layer](const BoardPolyline& line) { return line.layer == layer; }) ||
         (layer == Layer::Kerf && !drawing.slots.empty()) || (layer == Layer::Labels && !drawing.labels.empty()) ||
         (layer == Layer::Outline && !drawing.outline.empty()) || (layer == Layer::Markers && !drawing.markers.empty());
}

void AddPolygon(std::string& svg, const OnPage& page, const std::vector<BoardPoint>& points, double widthMm,
                const char* element = "polygon") {
  svg += std::string("<") + element + " stroke-width=\"" + Number(widthMm) + "\" points=\"";
  for (std::size_t i = 0; i < points.size(); ++i)
    svg += (i == 0 ? "" : " ") + Number(page.X(points[i].y)) + "," + Number(page.Y(points[i].x));
  svg += "\"/>\n";
}

// What a layer has beside its lines: the kerf's slots, the outline, the markers' circles.
void AddShapes(std::string& svg, const OnPage& page, Layer layer, bool cut) {
  const BoardDrawing& drawing = page.drawing;
  if (layer == Layer::Kerf) {
    for (const BoardSlot& slot : drawing.slots) AddPolygon(svg, page, slot.corners, cut ? kHairlineMm : slot.widthMm);
  }
  if (layer == Layer::Outline && !drawing.outline.empty())
    AddPolygon(svg, page, drawing.outline, cut ? kHairlineMm : drawing.outlineWidthMm);
  if (layer != Layer::Markers) return;
  for (const BoardCircle& circle : drawing.markers) {
    svg += "<circle cx=\"" + Number(page.X(circle.centre.y)) + "\" cy=\"" + Number(page.Y(circle.centre.x)) +
           "\" r=\"" + Number(drawing.InMillimetres(circle.radius)) + "\" stroke-width=\"" +
           Number(cut ? kHairlineMm : circle.widthMm) + "\"/>\n";
  }
}

// One layer's lines; the labels' layer has its texts too, but not in the cut style.
void AddLayer(std::string& svg, const OnPage& page, Layer layer, bool cut) {
  if (!HasLines(page.drawing, layer) || (cut && layer == Layer::Labels)) return;
  const LayerEntry& style = LayerEntryOf(layer);
  svg += LayerStart(style.name, std::string("stroke=\"") + (cut ? style.colour : "black") +
                                    "\" stroke-linecap=\"butt\" fill=\"none\"");
  for (const BoardLine& line : page.drawing.lines) {
    if (line.layer != layer) continue;
    svg += "<line x1=\"" + Number(page.X(line.y1)) + "\" y1=\"" + Number(page.Y(line.x1)) + "\" x2=\"" +
           Number(page.X(line.y2)) + "\" y2=\"" + Number(page.Y(line.x2)) + "\" stroke-width=\"" +
           Number(cut ? kHairlineMm : line.widthMm) + "\"/>\n";
  }
  for (const BoardPolyline& line : page.drawing.polylines) {
    if (line.layer == layer) AddPolygon(svg, page, line.points, cut ? kHairlineMm : line.widthMm, "polyline");
  }
  AddShapes(svg, page, layer, cut);
  if (layer == Layer::Labels) {
    svg += std::string("<g ") + kTextStyle + ">\n";
    for (const BoardText& label : page.drawing.labels) {
      AddText(svg, page.X(label.y), page.Y(label.x), label.heightMm, label.text);
    }
    svg += "</g>\n";
  }
  svg += "</g>\n";
}

}  // namespace

std::string SvgOf(const BoardDrawing& drawing, const TemplateOptions& options) {
  const double lengthMm = DrawingEndMm(drawing) - drawing.InMillimetres(drawing.start);
  const double stripTop = kMarginMm + kHeaderMm;
  // Room for the widest label past the furthest column of them.
  double labelsFrom = drawing.width;
  for (const BoardText& label : drawing.labels) labelsFrom = std::max(labelsFrom, label.y);
  const double width = std::max(kHeaderWidthMm, kStripLeftMm + drawing.InMillimetres(labelsFrom) + kLabelsWidthMm);
  const double height = stripTop + lengthMm + 2 * kBeforeNutMm + kMarginMm;
  const Correction& factor = options.correction;
  // Scaled differently across and along, the drawing must stretch rather than keep its aspect.
  const std::string stretch = factor.across == factor.along ? "" : "\" preserveAspectRatio=\"none";
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg +=
      "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" "
      "version=\"1.1\" width=\"" +
      Number(width * factor.across) + "mm\" height=\"" + Number(height * factor.along) + "mm\" viewBox=\"0 0 " +
      Number(width) + " " + Number(height) + stretch + "\">\n";
  svg += "<title>" + Escaped(drawing.titleBlock.front()) + "</title>\n";
  if (!options.cut) {
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    AddHeader(svg, drawing, options.correction);
  }
  const OnPage page{drawing, stripTop + kBeforeNutMm - drawing.InMillimetres(drawing.start)};
  for (const LayerEntry& entry : kLayers) AddLayer(svg, page, entry.layer, options.cut);
  return svg + "</svg>\n";
}

}  // namespace talvo
