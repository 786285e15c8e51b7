// Fret positions: the marks of the screen's table and the exact distances beside them.
#include "frets/fret_positions.h"

#include <cmath>

#include "console/cp437.h"
#include "console/number_format.h"
#include "layout/fret_table.h"

namespace talvo {
namespace {

// The program's number text without its sign position and trailing blank: "64.78".
std::string Trimmed(std::string text) {
  const auto first = text.find_first_not_of(' ');
  const auto last = text.find_last_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

std::string MarkText(const ShownLength& shown) {
  const std::string whole = Trimmed(FormatNumber(shown.whole));
  if (shown.numerator == 0) return whole;
  return whole + " " + Trimmed(FormatNumber(shown.numerator)) + "/" + Trimmed(FormatNumber(shown.denominator));
}

std::string Utf8Of(const std::string& cp437) {
  std::string text;
  for (const char character : cp437) AppendUtf8(text, Cp437ToUnicode(static_cast<std::uint8_t>(character)));
  return text;
}

FretPosition PositionOf(const FretRow& row, double scale, double millimetres) {
  FretPosition position;
  position.fret = row.counter;
  position.label = row.counter == 0 ? "nut" : Utf8Of(row.name);
  position.semitones = row.semitone;
  // 2^(-s/12) is exact where s is a multiple of 12: fret 12 of a chromatic scale is at half.
  position.fromBridge = scale * std::exp2(-row.semitone / 12.0);
  position.fromNut = scale - position.fromBridge;
  position.fromBridgeMm = position.fromBridge * millimetres;
  position.fromNutMm = position.fromNut * millimetres;
  position.shown = MarkText(row.shown);
  position.shownValue = row.shown.Value();
  position.errorMm = (position.fromBridge - position.shownValue) * millimetres;
  position.errorCents = 1200 * std::log2(position.fromBridge / position.shownValue);
  return position;
}

}  // namespace

double MillimetresPer(MeasureUnit unit) {
  switch (unit) {
    case MeasureUnit::Inches: return 25.4;
    case MeasureUnit::Centimetres: return 10;
    case MeasureUnit::Millimetres: return 1;
  }
  return 1;
}

const char* UnitSymbol(MeasureUnit unit) {
  switch (unit) {
    case MeasureUnit::Inches: return "in";
    case MeasureUnit::Centimetres: return "cm";
    case MeasureUnit::Millimetres: return "mm";
  }
  return "";
}

const char* ConfigurationWord(Configuration configuration) {
  switch (configuration) {
    case Configuration::Diatonic: return "diatonic";
    case Configuration::ModifiedDiatonic: return "modified";
    case Configuration::Chromatic: return "chromatic";
  }
  return "";
}

double ScaleInOutputUnit(const WorkshopRequest& request) {
  if (request.scale.unit == request.outputUnit) return request.scale.value;
  return request.scale.value * MillimetresPer(request.scale.unit) / MillimetresPer(request.outputUnit);
}

float ScaleSingleInOutputUnit(const WorkshopRequest& request) {
  if (request.scale.unit == request.outputUnit) return request.scale.single;
  return static_cast<float>(ScaleInOutputUnit(request));
}

std::vector<FretPosition> FretPositionsOf(const WorkshopRequest& request) {
  const double scale = ScaleInOutputUnit(request);
  const double millimetres = MillimetresPer(request.outputUnit);
  const FretRequest screenRequest{request.configuration, request.fretCount, ScaleSingleInOutputUnit(request),
                                  request.outputUnit};
  std::vector<FretPosition> positions;
  for (const FretRow& row : FretRowsOf(screenRequest)) {
    positions.push_back(PositionOf(row, scale, millimetres));
    if (positions.size() > 1) {
      positions.back().spacing = positions[positions.size() - 2].fromBridge - positions.back().fromBridge;
    }
  }
  return positions;
}

}  // namespace talvo
