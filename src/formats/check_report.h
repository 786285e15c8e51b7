// A measured board's check as a maker reads it (text) and as a script does (CSV, JSON):
// the rule told or not, the scale and the nut with their intervals, every rule's fit, and
// each fret's error with what it does to the note.
#pragma once

#include <array>
#include <string>

#include "formats/template_drawing.h"
#include "frets/board_check.h"
#include "frets/intonation_check.h"
#include "measure/named.h"

namespace talvo {

enum class CheckFormat { Text, Csv, Json, Pdf };
inline constexpr std::array<Named<CheckFormat>, 4> kCheckFormatWords = {{{CheckFormat::Text, "text", "text"},
                                                                         {CheckFormat::Csv, "csv", "CSV"},
                                                                         {CheckFormat::Json, "json", "JSON"},
                                                                         {CheckFormat::Pdf, "pdf", "PDF"}}};

// The report of a board's checks, one a string or one along the board, its distances in
// the board's own unit (the CSV's and the JSON's in mm).
// A PDF is the text under a plot of each fret's error, on pages of `paper`.
std::string CheckReportOf(const std::vector<BoardCheck>& checks, MeasureUnit unit, const CheckLimits& limits,
                          CheckFormat format, PaperSize paper);

// A tuner's readings' report: the setbacks the readings show, the cure, every reading; its
// moves in `unit` (the CSV's and the JSON's in mm).
// A PDF is the text under a plot of every reading.
std::string IntonationReportOf(const IntonationCheck& check, const InstrumentSetup& setup, MeasureUnit unit,
                               CheckFormat format, PaperSize paper);

}  // namespace talvo
