// The template's lines and texts from the fret positions.
#include "formats/template_drawing.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "formats/table_formats.h"
#include "version.h"

namespace talvo {
namespace {

constexpr double kCentreLineMm = 0.25;      // wide enough to print and to see, at least 0.2 mm
constexpr double kThinCentreLineMm = 0.1;   // between kerf edges, which carry the width
constexpr double kKerfEdgeMm = 0.2;
constexpr double kOutlineMm = 0.3;
constexpr double kLabelHeightMm = 2.5;
constexpr double kLabelGapMm = 3;

std::string Fixed(double value, int decimals) {
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
  return std::string(buffer.data(), result.ptr);
}

int DecimalsOf(MeasureUnit unit) { return unit == MeasureUnit::Inches ? 4 : unit == MeasureUnit::Centimetres ? 3 : 2; }

std::string MillimetreText(double millimetres) {
  std::string text = Fixed(millimetres, 2);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text + " mm";
}

}  // namespace

PaperSize PaperSizeOf(Paper paper) {
  switch (paper) {
    case Paper::Letter: return {215.9, 279.4};
    case Paper::A4: return {210, 297};
    case Paper::Legal: return {215.9, 355.6};
    case Paper::A3: return {297, 420};
  }
  return {215.9, 279.4};
}

const char* PaperName(Paper paper) {
  switch (paper) {
    case Paper::Letter: return "letter";
    case Paper::A4: return "a4";
    case Paper::Legal: return "legal";
    case Paper::A3: return "a3";
  }
  return "";
}

double SmallestSpacingMm(const std::vector<FretPosition>& positions) {
  double smallest = positions.empty() ? 0 : positions.back().fromBridgeMm;  // the last fret to the bridge
  for (std::size_t i = 1; i < positions.size(); ++i) {
    smallest = std::min(smallest, positions[i].fromNutMm - positions[i - 1].fromNutMm);
  }
  return smallest;
}

BoardDrawing BoardDrawingOf(const WorkshopRequest& request, const std::vector<FretPosition>& positions,
                            const TemplateOptions& options) {
  BoardDrawing drawing;
  drawing.unitMm = MillimetresPer(request.outputUnit);
  drawing.length = ScaleInOutputUnit(request);
  drawing.width = options.stripWidthMm / drawing.unitMm;
  const double halfKerf = options.kerfMm / 2 / drawing.unitMm;
  const double width = drawing.width;
  drawing.lines.push_back({0, 0, drawing.length, 0, kOutlineMm, Layer::Outline});
  drawing.lines.push_back({0, width, drawing.length, width, kOutlineMm, Layer::Outline});
  const int decimals = DecimalsOf(request.outputUnit);
  const std::string unit = UnitSymbol(request.outputUnit);
  const double labelY = width + kLabelGapMm / drawing.unitMm;
  const double lineWidth = options.kerfMm > 0 ? kThinCentreLineMm : kCentreLineMm;
  // The nut, every fret and the bridge: the bridge is the scale length from the nut.
  std::vector<FretPosition> across = positions;
  FretPosition bridge;
  bridge.label = "bridge";
  bridge.fromNut = drawing.length;
  bridge.fromBridge = 0;
  across.push_back(bridge);
  for (const FretPosition& position : across) {
    const double x = position.fromNut;
    const bool end = position.fret == 0 || position.label == "bridge";
    drawing.lines.push_back({x, 0, x, width, end ? kOutlineMm : lineWidth, end ? Layer::Outline : Layer::Frets});
    if (!end && halfKerf > 0) {
      drawing.lines.push_back({x - halfKerf, 0, x - halfKerf, width, kKerfEdgeMm, Layer::Kerf});
      drawing.lines.push_back({x + halfKerf, 0, x + halfKerf, width, kKerfEdgeMm, Layer::Kerf});
    }
    std::string text = position.label;
    if (position.fret != 0) text += "   nut " + Fixed(position.fromNut, decimals) + " " + unit;
    if (position.label != "bridge") text += "   bridge " + Fixed(position.fromBridge, decimals) + " " + unit;
    drawing.labels.push_back({x + kLabelHeightMm / 2 / drawing.unitMm, labelY, kLabelHeightMm, text});
  }
  drawing.titleBlock = {"TALVO " + std::string(kVersion) + " fret template: " + RequestTitle(request),
                        "strip " + MillimetreText(options.stripWidthMm) +
                            (options.kerfMm > 0 ? ", kerf " + MillimetreText(options.kerfMm) : std::string(", no kerf")) +
                            ", paper " + PaperName(options.paper) + ", correction " + Fixed(options.correction, 4)};
  return drawing;
}

}  // namespace talvo
