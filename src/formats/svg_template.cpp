// The SVG template: one piece at true size, millimetres for width and height with a
// viewBox to match, text as text, and nothing that refers outside the file.
#include <algorithm>

#include "formats/page_layout.h"
#include "formats/table_formats.h"
#include "formats/template_writers.h"

namespace talvo {
namespace {

constexpr double kLabelsWidthMm = 85;
constexpr double kHeaderWidthMm = 190;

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

void AddText(std::string& svg, double x, double y, double heightMm, const std::string& text) {
  svg += "<text x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" font-size=\"" + Number(heightMm) + "\">" +
         Escaped(text) + "</text>\n";
}

void AddLine(std::string& svg, double x1, double y1, double x2, double y2, double widthMm) {
  svg += "<line x1=\"" + Number(x1) + "\" y1=\"" + Number(y1) + "\" x2=\"" + Number(x2) + "\" y2=\"" + Number(y2) +
         "\" stroke-width=\"" + Number(widthMm) + "\"/>\n";
}

void AddBar(std::string& svg, double top, double lengthMm, const std::string& name) {
  svg += "<rect x=\"" + Number(kMarginMm) + "\" y=\"" + Number(top) + "\" width=\"" + Number(lengthMm) + "\" height=\"" +
         Number(kBarThicknessMm) + "\" fill=\"black\"/>\n";
  AddText(svg, kMarginMm + lengthMm + 3, top + kBarThicknessMm - 0.5, 3, name);
}

}  // namespace

std::string SvgOf(const BoardDrawing& drawing, const TemplateOptions& options) {
  const double lengthMm = (drawing.length - drawing.start) * drawing.unitMm;
  const double stripTop = kMarginMm + kHeaderMm;
  const double width = std::max(kHeaderWidthMm, kStripLeftMm + drawing.width * drawing.unitMm + kLabelsWidthMm);
  const double height = stripTop + lengthMm + 2 * kBeforeNutMm + kMarginMm;
  const double factor = options.correction;
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + Number(width * factor) + "mm\" height=\"" +
         Number(height * factor) + "mm\" viewBox=\"0 0 " + Number(width) + " " + Number(height) + "\">\n";
  svg += "<title>" + Escaped(drawing.titleBlock.front()) + "</title>\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  svg += "<g font-family=\"DejaVu Sans, sans-serif\" fill=\"black\">\n";
  double y = kMarginMm + 3.5;
  for (const std::string& line : drawing.titleBlock) {
    AddText(svg, kMarginMm, y, 3.5, line);
    y += 5.25;
  }
  AddBar(svg, kMarginMm + 16, kMetricBarMm, "100 mm");
  AddBar(svg, kMarginMm + 24, kInchBarMm, "4 in");
  AddText(svg, kMarginMm, kMarginMm + 38, 3, kActualSizeNotice);
  svg += "</g>\n<g stroke=\"black\" stroke-linecap=\"butt\">\n";
  const double nutY = stripTop + kBeforeNutMm - drawing.start * drawing.unitMm;
  for (const BoardLine& line : drawing.lines) {
    AddLine(svg, kStripLeftMm + line.y1 * drawing.unitMm, nutY + line.x1 * drawing.unitMm,
            kStripLeftMm + line.y2 * drawing.unitMm, nutY + line.x2 * drawing.unitMm, line.widthMm);
  }
  for (const BoardSlot& slot : drawing.slots) {
    svg += "<polygon fill=\"none\" stroke-width=\"" + Number(slot.widthMm) + "\" points=\"";
    for (const BoardPoint& corner : slot.corners) {
      svg += Number(kStripLeftMm + corner.y * drawing.unitMm) + "," + Number(nutY + corner.x * drawing.unitMm) +
             (&corner == &slot.corners.back() ? "" : " ");
    }
    svg += "\"/>\n";
  }
  svg += "</g>\n<g font-family=\"DejaVu Sans, sans-serif\" fill=\"black\">\n";
  for (const BoardText& label : drawing.labels) {
    AddText(svg, kStripLeftMm + label.y * drawing.unitMm, nutY + label.x * drawing.unitMm, label.heightMm, label.text);
  }
  return svg + "</g>\n</svg>\n";
}

}  // namespace talvo
