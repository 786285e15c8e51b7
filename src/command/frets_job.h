// One request of talvo frets checked whole, and its output's bytes: the command line and
// the designer's server both make their outputs here, so the two give the same bytes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "command/option_table.h"
#include "command/print_job.h"
#include "formats/board_solid.h"
#include "formats/output_format.h"
#include "formats/table_formats.h"
#include "frets/design.h"

namespace talvo {

struct FretsJob {
  OutputFormat format = OutputFormat::Text;
  std::string output;  // "-": standard output
  Design design;
  TableKind table = TableKind::Frets;
  TemplateOptions drawing;
  std::optional<PrintRequest> print;
  std::optional<BoardSolid> solid;    // a STEP's or an STL's
  std::vector<std::string> warnings;  // what a user should hear of the request, in order
  CommandTexts texts;                 // the G-code's options are checked with the drawing
};

// Every check of the request, in the order the command makes them: the first refusal.
Checked<FretsJob> FretsJobOf(const CommandTexts& texts);

// The request's texts with the defaults it used written in, as a design keeps them: the
// configuration and the frets; a PDF's paper (the system's, which another machine may not
// share); a strip template's width; a board's spreads, its margins as they came out (in
// place of --edge-margin) and its markers' size; an intonation
// fit's action at the nut and its frets. Only where the option already applies, so that
// the texts ask for nothing more than they did and read back to the same bytes.
CommandTexts WithDefaultsUsed(const FretsJob& job);

// The design file of the request, as --save-design and the designer write it: refused
// where it would keep a value that a later run would refuse (a G-code option of a request
// for another format, which only a G-code reads).
Checked<std::string> DesignBytesOf(const FretsJob& job);

// The output's bytes, or the refusal of the paper, the pages or the G-code; a solid's
// helper's failure, which is no refusal of the request.
Checked<std::string> OutputBytesOf(const FretsJob& job);

// The print's own checks: a PDF, not also a file, a number of copies; none without --print.
Checked<std::optional<PrintRequest>> PrintRequestOf(const PrintTexts& texts, bool pdf, const std::string& output,
                                                    Paper paper, const std::string& title);

// Far beyond a board of 10 m on letter paper: a template longer is a slip somewhere.
inline constexpr std::size_t kMostPages = 200;

}  // namespace talvo
