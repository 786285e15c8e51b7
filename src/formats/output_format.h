// The formats the workshop command writes, by the words that name them.
#pragma once

#include <optional>
#include <string_view>

namespace talvo {

enum class OutputFormat { Text, Csv, Json, Pdf, Svg, Dxf };

// "text", "csv", "json", "pdf", "svg", "dxf".
std::optional<OutputFormat> OutputFormatNamed(std::string_view word);
const char* OutputFormatWord(OutputFormat format);

// A table (text, CSV, JSON) or a template at true size (PDF, SVG, DXF).
inline bool IsTable(OutputFormat format) {
  return format == OutputFormat::Text || format == OutputFormat::Csv || format == OutputFormat::Json;
}

}  // namespace talvo
