// The formats the workshop command writes, by the words that name them.
#pragma once

#include <optional>
#include <string_view>

namespace talvo {

enum class OutputFormat { Text, Csv, Json, Pdf, Svg, Dxf, Gcode };

// "text", "csv", "json", "pdf", "svg", "dxf", "gcode".
std::optional<OutputFormat> OutputFormatNamed(std::string_view word);
const char* OutputFormatWord(OutputFormat format);

// A table (text, CSV, JSON), a template at true size (PDF, SVG, DXF), or a router's
// program (G-code).
inline bool IsTable(OutputFormat format) {
  return format == OutputFormat::Text || format == OutputFormat::Csv || format == OutputFormat::Json;
}

}  // namespace talvo
