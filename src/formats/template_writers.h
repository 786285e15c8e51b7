// The template's three files: PDF through cairo, tiled over pages of the chosen paper; SVG
// in one piece; DXF through dxflib for lasers and routers. Each returns the file's bytes,
// the same bytes for the same request.
#pragma once

#include <string>

#include "formats/template_drawing.h"

namespace talvo {

// Throws std::runtime_error when the font or the drawing library fails.
std::string PdfOf(const BoardDrawing& drawing, const TemplateOptions& options);
std::string SvgOf(const BoardDrawing& drawing, const TemplateOptions& options);
std::string DxfOf(const BoardDrawing& drawing, MeasureUnit unit);
// One page to measure a printer by: bars of 150 mm and 6 in across the page and down it,
// a 10 mm grid, and what to measure and type in.
std::string CalibrationPdfOf(Paper paper, Correction correction);

}  // namespace talvo
