// The three table formats over one list of fret positions.
#include "formats/table_formats.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <variant>

#include <nlohmann/json.hpp>

#include "frets/dulcimer_frets.h"

namespace talvo {
namespace {

// RFC 4180: a field with a comma, a quote or a line break is quoted, its quotes doubled.
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char character : text) {
    if (character == '"') quoted += '"';
    quoted += character;
  }
  return quoted + "\"";
}

// Columns padded to a width counted in characters, not UTF-8 bytes: "6½" is two.
std::size_t CharactersIn(const std::string& text) {
  std::size_t count = 0;
  for (const char byte : text) count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  return count;
}

std::string PaddedLeft(const std::string& text, std::size_t width) {
  const std::size_t characters = CharactersIn(text);
  return std::string(width > characters ? width - characters : 0, ' ') + text;
}

// Each string of a fanned board: its scale and every fret's distance from its nut and bridge.
nlohmann::ordered_json StringsOf(const WorkshopRequest& request, const std::vector<FretPosition>& positions) {
  const FanGeometry geometry = FanGeometryOf(request, positions);
  nlohmann::ordered_json strings = nlohmann::ordered_json::array();
  for (std::size_t i = 0; i < geometry.scales.size(); ++i) {
    nlohmann::ordered_json frets = nlohmann::ordered_json::array();
    for (const FretPosition& p : positions) {
      const BoardPoint point = geometry.At(i, p.pitchRatio);
      frets.push_back({{"fret", p.fret},
                       {"from_nut", TidyNumber(geometry.scales[i] - geometry.scales[i] / p.pitchRatio)},
                       {"from_bridge", TidyNumber(geometry.scales[i] / p.pitchRatio)},
                       {"x", TidyNumber(point.x)},
                       {"y", TidyNumber(point.y)}});
    }
    strings.push_back({{"string", i + 1}, {"scale", TidyNumber(geometry.scales[i])}, {"frets", frets}});
  }
  return strings;
}

// "+0.45", "-0.06", and "+0.00" for what rounds to zero either side.
std::string SignedNumber(double value, int decimals) {
  const std::string text = FixedNumber(value, decimals);
  return text.front() == '-' ? text : "+" + text;
}

// One column of the CSV and of the JSON rows: its name and its value in a row.
using Cell = std::variant<int, std::string, double>;
struct Column {
  const char* name;
  Cell (*of)(const FretPosition&);
};

const std::array<Column, 12> kColumns = {{
    {"fret", [](const FretPosition& p) -> Cell { return p.fret; }},
    {"label", [](const FretPosition& p) -> Cell { return p.label; }},
    {"semitones", [](const FretPosition& p) -> Cell { return p.semitones; }},
    {"from_bridge", [](const FretPosition& p) -> Cell { return p.fromBridge; }},
    {"from_nut", [](const FretPosition& p) -> Cell { return p.fromNut; }},
    {"spacing", [](const FretPosition& p) -> Cell { return p.spacing; }},
    {"from_bridge_mm", [](const FretPosition& p) -> Cell { return p.fromBridgeMm; }},
    {"from_nut_mm", [](const FretPosition& p) -> Cell { return p.fromNutMm; }},
    {"shown", [](const FretPosition& p) -> Cell { return p.shown; }},
    {"shown_value", [](const FretPosition& p) -> Cell { return p.shownValue; }},
    {"error_mm", [](const FretPosition& p) -> Cell { return p.errorMm; }},
    {"error_cents", [](const FretPosition& p) -> Cell { return p.errorCents; }},
}};

const std::array<Column, 5> kFannedColumns = {{
    {"treble_from_nut", [](const FretPosition& p) -> Cell { return p.trebleFromNut; }},
    {"treble_from_bridge", [](const FretPosition& p) -> Cell { return p.trebleFromBridge; }},
    {"bass_from_nut", [](const FretPosition& p) -> Cell { return p.bassFromNut; }},
    {"bass_from_bridge", [](const FretPosition& p) -> Cell { return p.bassFromBridge; }},
    {"angle_degrees", [](const FretPosition& p) -> Cell { return p.angleDegrees; }},
}};

std::vector<Column> ColumnsOf(const WorkshopRequest& request) {
  std::vector<Column> columns(kColumns.begin(), kColumns.end());
  if (request.fanning) columns.insert(columns.end(), kFannedColumns.begin(), kFannedColumns.end());
  return columns;
}

}  // namespace

std::string RequestTitle(const WorkshopRequest& request) {
  std::string title = std::string(ConfigurationTitle(request.configuration)) + ", " +
                      std::to_string(request.fretCount) + " frets";
  if (request.dulcimerScale != DulcimerScale::None) title += std::string(" (") + NamedOf(kDulcimerScaleWords, request.dulcimerScale)->word + ")";
  const auto* scala = std::get_if<ScalaFile>(&request.tuning);
  const auto* equal = std::get_if<EqualDivisions>(&request.tuning);
  if (scala != nullptr) title += ", tuning " + scala->name;
  if (!request.addedFrets.empty() && request.configuration == Configuration::Diatonic) {
    title += ", added";
    for (const int fret : request.addedFrets) title += " " + AddedFretLabel(fret, request.plusLabels);
  }
  if (equal != nullptr && equal->perOctave != 12) title += ", " + std::to_string(equal->perOctave) + " divisions of the octave";
  if (request.fanning) {
    title += ", fanned: scale " + request.scale.text + " treble, " + request.fanning->bassScale.text + " bass, fret " +
             ExactNumber(request.fanning->perpendicular) + " square, " + std::to_string(request.fanning->strings) + " strings";
    return title + ", in " + UnitName(request.outputUnit);
  }
  return title + ", scale " + request.scale.text + ", in " + UnitName(request.outputUnit);
}

std::string FixedNumber(double value, int decimals) {
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
  std::string text(buffer.data(), result.ptr);
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

int DecimalsFor(MeasureUnit unit) { return unit == MeasureUnit::Inches ? 4 : unit == MeasureUnit::Centimetres ? 3 : 2; }

std::string ExactNumber(double value) {
  if (std::abs(value) <= 1e-12) return "0";
  std::array<char, 64> buffer{};
  for (int digits = 1; digits <= 17; ++digits) {
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, digits);
    double read = 0;
    std::from_chars(buffer.data(), result.ptr, read);
    if (std::abs(read - value) <= 1e-12 || digits == 17) {
      // The shortest form of that decimal: 647.7 rather than 6.477e+02.
      const auto shortest = std::to_chars(buffer.data(), buffer.data() + buffer.size(), read);
      return std::string(buffer.data(), shortest.ptr);
    }
  }
  return {};
}

double TidyNumber(double value) {
  const std::string text = ExactNumber(value);
  double read = 0;
  std::from_chars(text.data(), text.data() + text.size(), read);
  return read;
}

std::string CsvOf(const WorkshopRequest& request, const std::vector<FretPosition>& positions) {
  const std::vector<Column> columns = ColumnsOf(request);
  std::string csv;
  for (std::size_t i = 0; i < columns.size(); ++i) csv += (i == 0 ? "" : ",") + std::string(columns[i].name);
  csv += "\r\n";
  for (const FretPosition& p : positions) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const Cell cell = columns[i].of(p);
      csv += i == 0 ? "" : ",";
      if (const auto* whole = std::get_if<int>(&cell)) csv += std::to_string(*whole);
      if (const auto* text = std::get_if<std::string>(&cell)) csv += CsvField(*text);
      if (const auto* number = std::get_if<double>(&cell)) csv += ExactNumber(*number);
    }
    csv += "\r\n";
  }
  return csv;
}

std::string JsonOf(const WorkshopRequest& request, const std::vector<FretPosition>& positions) {
  nlohmann::ordered_json json;
  json["request"] = {
      {"configuration", ConfigurationWord(request.configuration)},
      {"frets", request.fretCount},
      {"dulcimer_scale", request.dulcimerScale == DulcimerScale::None ? nlohmann::ordered_json(nullptr)
                                                                       : nlohmann::ordered_json(NamedOf(kDulcimerScaleWords, request.dulcimerScale)->word)},
      {"scale", {{"value", request.scale.value}, {"unit", UnitSymbol(request.scale.unit)}, {"text", request.scale.text}}},
      {"units", UnitSymbol(request.outputUnit)},
      {"divisions", std::holds_alternative<EqualDivisions>(request.tuning)
                        ? std::get<EqualDivisions>(request.tuning).perOctave
                        : 12},
      {"scala", std::holds_alternative<ScalaFile>(request.tuning)
                    ? nlohmann::ordered_json(std::get<ScalaFile>(request.tuning).name)
                    : nlohmann::ordered_json(nullptr)},
  };
  if (!request.addedFrets.empty()) json["request"]["added"] = request.addedFrets;
  if (request.fanning) {
    json["request"]["fanned"] = {{"bass_scale", {{"value", request.fanning->bassScale.value},
                                                 {"unit", UnitSymbol(request.fanning->bassScale.unit)},
                                                 {"text", request.fanning->bassScale.text}}},
                                 {"perpendicular", request.fanning->perpendicular},
                                 {"strings", request.fanning->strings},
                                 {"nut_width_mm", request.fanning->nutWidthMm},
                                 {"bridge_spacing_mm", request.fanning->bridgeSpacingMm}};
  }
  json["frets"] = nlohmann::ordered_json::array();
  const std::vector<Column> columns = ColumnsOf(request);
  for (const FretPosition& p : positions) {
    nlohmann::ordered_json row;
    for (const Column& column : columns) {
      const Cell cell = column.of(p);
      if (const auto* whole = std::get_if<int>(&cell)) row[column.name] = *whole;
      if (const auto* text = std::get_if<std::string>(&cell)) row[column.name] = *text;
      if (const auto* number = std::get_if<double>(&cell)) row[column.name] = TidyNumber(*number);
    }
    json["frets"].push_back(row);
  }
  if (request.fanning) json["strings"] = StringsOf(request, positions);
  return json.dump(2) + "\n";
}

std::string TextOf(const WorkshopRequest& request, const std::vector<FretPosition>& positions) {
  const int decimals = DecimalsFor(request.outputUnit);
  const std::string unit = UnitSymbol(request.outputUnit);
  std::vector<std::string> headings = {"fret", "mark (" + unit + ")", "from bridge", "from nut", "cents"};
  if (request.fanning) headings.insert(headings.end(), {"treble from nut", "bass from nut", "angle"});
  std::vector<std::vector<std::string>> lines;
  for (const FretPosition& p : positions) {
    lines.push_back({p.label, p.shown, FixedNumber(p.fromBridge, decimals), FixedNumber(p.fromNut, decimals),
                     SignedNumber(p.errorCents, 2)});
    if (request.fanning) {
      lines.back().insert(lines.back().end(),
                          {FixedNumber(p.trebleFromNut, decimals), FixedNumber(p.bassFromNut, decimals), FixedNumber(p.angleDegrees, 2)});
    }
  }
  std::vector<std::size_t> widths(headings.size());
  for (std::size_t column = 0; column < widths.size(); ++column) {
    widths[column] = CharactersIn(headings[column]);
    for (const auto& line : lines) widths[column] = std::max(widths[column], CharactersIn(line[column]));
  }
  const auto row = [&widths](const std::vector<std::string>& cells) {
    std::string text;
    for (std::size_t column = 0; column < cells.size(); ++column) text += (column ? "  " : "") + PaddedLeft(cells[column], widths[column]);
    return text + "\n";
  };
  std::string text = "TALVO: " + RequestTitle(request) + "\n\n" + row(headings);
  for (const auto& line : lines) text += row(line);
  return text;
}

}  // namespace talvo
