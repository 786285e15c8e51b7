// The fret positions written out: text for a person at a terminal, CSV for spreadsheets
// and scripts, JSON for other programs. Each is a thin writer over the same rows.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/template_drawing.h"
#include "frets/design.h"
#include "measure/number_text.h"

namespace talvo {

// The CSV and JSON columns are one table (table_formats.cpp), in the order scripts rely on:
// fret,label,semitones,from_bridge,from_nut,spacing,from_bridge_mm,from_nut_mm,shown,
// shown_value,error_mm,error_cents; after them, for fanned frets, treble_from_nut,
// treble_from_bridge,bass_from_nut,bass_from_bridge,angle_degrees; and for a board with
// strings, width,bass_end_x,bass_end_y,treble_end_x,treble_end_y,slot_length.

// "modified diatonic, 19 frets (long), scale 25 1/2in, in inches"
std::string RequestTitle(const WorkshopRequest& request);

// Enough decimals to show a 32nd of an inch, a tenth of a millimetre and better.
int DecimalsFor(MeasureUnit unit);

// The CSV's tables: the frets' rows, a board's strings (its nut slots), its markers, its
// strings' setbacks, what every fret plays on every string, every slot of every fret, each
// string's tension, each fret as a tuner names it, the tuner's offsets by pitch class, or
// the board's radius at each fret. The tension, the tuner's and the radius tables are also
// a text's and a JSON's, the tuner's a PDF's.
enum class TableKind {
  Frets,
  Strings,
  Markers,
  Compensation,
  Cents,
  Fretlets,
  FretOffsets,
  Tension,
  Tuner,
  TunerOffsets,
  Radius
};
inline constexpr std::array<Named<TableKind>, 11> kTableWords = {
    {{TableKind::Frets, "frets", "frets"},
     {TableKind::Strings, "strings", "strings"},
     {TableKind::Markers, "markers", "markers"},
     {TableKind::Compensation, "compensation", "compensation"},
     {TableKind::Cents, "cents", "cents"},
     {TableKind::Fretlets, "fretlets", "fretlets"},
     {TableKind::FretOffsets, "fret-offsets", "fret offsets"},
     {TableKind::Tension, "tension", "tension"},
     {TableKind::Tuner, "tuner", "tuner"},
     {TableKind::TunerOffsets, "tuner-offsets", "tuner offsets"},
     {TableKind::Radius, "radius", "radius"}}};

std::string CsvOf(const Design& design, TableKind table = TableKind::Frets);
std::string JsonOf(const Design& design, TableKind table = TableKind::Frets);
std::string TextOf(const Design& design, TableKind table = TableKind::Frets);
std::string TunerPdf(const Design& design, PaperSize paper);

}  // namespace talvo
