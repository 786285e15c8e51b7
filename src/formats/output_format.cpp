// One table of the formats and their words, read both ways.
#include "formats/output_format.h"

#include <array>
#include <utility>

namespace talvo {
namespace {

constexpr std::array<std::pair<OutputFormat, const char*>, 7> kWords = {{{OutputFormat::Text, "text"},
                                                                         {OutputFormat::Csv, "csv"},
                                                                         {OutputFormat::Json, "json"},
                                                                         {OutputFormat::Pdf, "pdf"},
                                                                         {OutputFormat::Svg, "svg"},
                                                                         {OutputFormat::Dxf, "dxf"},
                                                                         {OutputFormat::Gcode, "gcode"}}};

}  // namespace

std::optional<OutputFormat> OutputFormatNamed(std::string_view word) {
  for (const auto& [format, name] : kWords) {
    if (word == name) return format;
  }
  return std::nullopt;
}

const char* OutputFormatWord(OutputFormat format) {
  for (const auto& [value, name] : kWords) {
    if (value == format) return name;
  }
  return "";
}

}  // namespace talvo
