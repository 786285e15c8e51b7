// Cairo and FreeType, loaded when a PDF is asked for and not before: linked in, their
// libraries (and theirs) would add most of a table command's start-up time.
#pragma once

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace talvo {

// One function a line, which clang-format would otherwise run together:
// clang-format off
#define TALVO_CAIRO_FUNCTIONS(X)           \
  X(cairo_arc)                             \
  X(cairo_clip)                            \
  X(cairo_close_path)                      \
  X(cairo_new_sub_path)                    \
  X(cairo_create)                          \
  X(cairo_destroy)                         \
  X(cairo_fill)                            \
  X(cairo_font_face_destroy)               \
  X(cairo_ft_font_face_create_for_ft_face) \
  X(cairo_line_to)                         \
  X(cairo_move_to)                         \
  X(cairo_pdf_surface_create_for_stream)   \
  X(cairo_pdf_surface_set_metadata)        \
  X(cairo_rectangle)                       \
  X(cairo_restore)                         \
  X(cairo_save)                            \
  X(cairo_scale)                           \
  X(cairo_set_dash)                        \
  X(cairo_set_font_face)                   \
  X(cairo_set_font_size)                   \
  X(cairo_set_line_cap)                    \
  X(cairo_set_line_width)                  \
  X(cairo_set_source_rgb)                  \
  X(cairo_show_page)                       \
  X(cairo_show_text)                       \
  X(cairo_text_extents)                    \
  X(cairo_status_to_string)                \
  X(cairo_stroke)                          \
  X(cairo_surface_destroy)                 \
  X(cairo_surface_finish)                  \
  X(cairo_surface_status)
// clang-format on

#define TALVO_FREETYPE_FUNCTIONS(X) X(FT_Done_Face) X(FT_Done_FreeType) X(FT_Init_FreeType) X(FT_New_Face)

// The functions the PDF writer calls, by their own names.
struct CairoLibrary {
#define TALVO_DECLARE(name) decltype(&::name) name = nullptr;
  TALVO_CAIRO_FUNCTIONS(TALVO_DECLARE)
  TALVO_FREETYPE_FUNCTIONS(TALVO_DECLARE)
#undef TALVO_DECLARE
};

// Loaded once; throws std::runtime_error naming the library that is missing.
const CairoLibrary& Cairo();

}  // namespace talvo
