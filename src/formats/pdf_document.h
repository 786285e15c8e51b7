// A PDF in the making through cairo, for the templates and the reports alike: pages of one
// paper in millimetres, scaled by a printer's correction, in a font loaded from its file.
#pragma once

#include <string>

#include "formats/cairo_library.h"
#include "formats/template_drawing.h"
#include "formats/template_font.h"

namespace talvo {

// The font loaded from its file, so that no other font on the machine can stand in.
class TemplateFont {
 public:
  explicit TemplateFont(const char* path);
  ~TemplateFont();
  TemplateFont(const TemplateFont&) = delete;
  TemplateFont& operator=(const TemplateFont&) = delete;
  cairo_font_face_t* Face() const { return fontFace_; }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  cairo_font_face_t* fontFace_ = nullptr;
};

// No date in it: the same request gives the same bytes.
class PdfDocument {
 public:
  PdfDocument(PaperSize paper, Correction correction, const std::string& title,
              const char* fontPath = kTemplateFontPath);
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;
  cairo_t* Cairo_() const { return cairo_; }
  // The file's bytes; throws std::runtime_error where cairo failed.
  std::string Finished();

 private:
  const TemplateFont font_;
  std::string bytes_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cairo_ = nullptr;
};

void ShowText(cairo_t* cairo, double x, double y, double heightMm, const std::string& text);
double TextWidth(cairo_t* cairo, double heightMm, const std::string& text);
void DrawLine(cairo_t* cairo, double x1, double y1, double x2, double y2, double widthMm);

}  // namespace talvo
