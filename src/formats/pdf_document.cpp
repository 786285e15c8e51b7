#include "formats/pdf_document.h"

#include <stdexcept>

#include "measure/units.h"

namespace talvo {
namespace {

constexpr double kPointsPerMm = 72 / kMillimetresPerInch;

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

TemplateFont::TemplateFont(const char* path) {
  if (Cairo().FT_Init_FreeType(&library_) != 0) throw std::runtime_error("cannot start FreeType");
  if (Cairo().FT_New_Face(library_, path, 0, &face_) != 0) {
    Cairo().FT_Done_FreeType(library_);
    throw std::runtime_error(std::string("cannot read the font ") + path + " (install fonts-dejavu-core)");
  }
  fontFace_ = Cairo().cairo_ft_font_face_create_for_ft_face(face_, 0);
}

TemplateFont::~TemplateFont() {
  Cairo().cairo_font_face_destroy(fontFace_);
  Cairo().FT_Done_Face(face_);
  Cairo().FT_Done_FreeType(library_);
}

PdfDocument::PdfDocument(PaperSize paper, Correction correction, const std::string& title, const char* fontPath)
    : font_(fontPath) {
  surface_ = Cairo().cairo_pdf_surface_create_for_stream(AppendBytes, &bytes_, paper.widthMm * kPointsPerMm,
                                                         paper.heightMm * kPointsPerMm);
  Cairo().cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, title.c_str());
  Cairo().cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "talvo");
  Cairo().cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATE_DATE, "");
  cairo_ = Cairo().cairo_create(surface_);
  Cairo().cairo_scale(cairo_, kPointsPerMm * correction.across, kPointsPerMm * correction.along);
  Cairo().cairo_set_font_face(cairo_, font_.Face());
  Cairo().cairo_set_line_cap(cairo_, CAIRO_LINE_CAP_BUTT);
  Cairo().cairo_set_source_rgb(cairo_, 0, 0, 0);
}

PdfDocument::~PdfDocument() {
  if (cairo_ != nullptr) Cairo().cairo_destroy(cairo_);
  if (surface_ != nullptr) Cairo().cairo_surface_destroy(surface_);
}

std::string PdfDocument::Finished() {
  Cairo().cairo_destroy(cairo_);
  cairo_ = nullptr;
  Cairo().cairo_surface_finish(surface_);
  const cairo_status_t status = Cairo().cairo_surface_status(surface_);
  if (status != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error(std::string("PDF: ") + Cairo().cairo_status_to_string(status));
  return std::move(bytes_);
}

void ShowText(cairo_t* cairo, double x, double y, double heightMm, const std::string& text) {
  Cairo().cairo_set_font_size(cairo, heightMm);
  Cairo().cairo_move_to(cairo, x, y);
  Cairo().cairo_show_text(cairo, text.c_str());
}

double TextWidth(cairo_t* cairo, double heightMm, const std::string& text) {
  Cairo().cairo_set_font_size(cairo, heightMm);
  cairo_text_extents_t extents{};
  Cairo().cairo_text_extents(cairo, text.c_str(), &extents);
  return extents.x_advance;
}

void DrawLine(cairo_t* cairo, double x1, double y1, double x2, double y2, double widthMm) {
  Cairo().cairo_set_line_width(cairo, widthMm);
  Cairo().cairo_move_to(cairo, x1, y1);
  Cairo().cairo_line_to(cairo, x2, y2);
  Cairo().cairo_stroke(cairo);
}

}  // namespace talvo
