// The formats the workshop command writes: one table of their words and titles.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "measure/named.h"

namespace talvo {

enum class OutputFormat { Text, Csv, Json, Pdf, Svg, Dxf, Gcode, Step, Stl };

// As --format takes it, and as a sentence names the file.
inline constexpr std::array<Named<OutputFormat>, 9> kFormatWords = {{
    {OutputFormat::Text, "text", "text"},
    {OutputFormat::Csv, "csv", "CSV"},
    {OutputFormat::Json, "json", "JSON"},
    {OutputFormat::Pdf, "pdf", "PDF"},
    {OutputFormat::Svg, "svg", "SVG"},
    {OutputFormat::Dxf, "dxf", "DXF"},
    {OutputFormat::Gcode, "gcode", "G-code program"},
    {OutputFormat::Step, "step", "STEP solid"},
    {OutputFormat::Stl, "stl", "STL mesh"},
}};

inline const char* OutputFormatWord(OutputFormat format) { return NamedOf(kFormatWords, format)->word; }
inline const char* OutputFormatTitle(OutputFormat format) { return NamedOf(kFormatWords, format)->title; }

// A table (text, CSV, JSON), a template at true size (PDF, SVG, DXF), a router's
// program (G-code), or the board as a solid (STEP, STL).
inline bool IsTable(OutputFormat format) {
  return format == OutputFormat::Text || format == OutputFormat::Csv || format == OutputFormat::Json;
}
inline bool IsSolid(OutputFormat format) { return format == OutputFormat::Step || format == OutputFormat::Stl; }

}  // namespace talvo
