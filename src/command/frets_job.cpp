// One request of talvo frets from its texts to its output's bytes.
#include "command/frets_job.h"

#include <algorithm>

#include "command/design_file.h"
#include "command/helper_program.h"
#include "command/request_options.h"
#include "formats/gcode.h"
#include "formats/page_layout.h"
#include "formats/template_writers.h"
#include "frets/fretboard.h"
#include "frets/option_names.h"
#include "frets/request_words.h"
#include "frets/tuner_notes.h"
#include "measure/number_text.h"
#include "version.h"

namespace talvo {
namespace {

// The CSV's table, which a board's or an intonation's options make there.
Checked<TableKind> TableOption(const std::optional<std::string>& text, const Design& design) {
  const WorkshopRequest& request = design.request;
  // An omitted option is looked up as the word "frets", so the default and a named table take the
  // same path. A word not in kTableWords is refused under the option's name.
  const auto named = WordOption(kTableWords, text.value_or("frets"));
  if (!named) return named.refusal().For(kTableOption);
  const TableKind table = *named;
  if (table != TableKind::Frets && !design.board)
    return Refusal{kTableOption, "a board without strings has only its frets' table"};
  // An intonation can be present with no strings in it, so both are tested before the tables that
  // need a string set are let through.
  const bool fitted = request.intonation && !request.intonation->strings.empty();
  // Cents and tension need the strings themselves. Compensation needs them only when the request
  // has no intonation at all: one with an empty string list still passes here for compensation,
  // but is refused for cents.
  const bool needsSet = table == TableKind::Cents || table == TableKind::Tension ||
                        (table == TableKind::Compensation && !request.intonation);
  if (needsSet && !fitted) {
    return Refusal{kTableOption,
                   "the " + std::string(NamedOf(kTableWords, table)->word) + " table needs a " + kStringSetOption};
  }
  if (table == TableKind::Radius && !request.board.radius)
    return Refusal{kTableOption, std::string("the radius table needs the board's ") + kRadiusOption};
  // The notes are worked out only to see whether they can be, and then dropped; a tuning that
  // gives none is refused here rather than while the output is written.
  if (table == TableKind::Tuner || table == TableKind::TunerOffsets) {
    if (auto notes = TunerNotesOf(request, design.positions); !notes) return notes.refusal();
  }
  // design.intonation is tested first because it may be empty, and compensatedFrets can be read
  // only through it.
  if (table == TableKind::FretOffsets && !(design.intonation && design.intonation->compensatedFrets))
    return Refusal{kTableOption, std::string("the fret-offsets table needs ") + kCompensateFretsOption + " and a " +
                                     kStringSetOption};
  return table;
}

// The PDF's strip must fit across the page: the plain strip's --width, or a board's spread.
std::optional<Refusal> PaperRefusal(const BoardDrawing& board, const TemplateOptions& drawing, bool hasStrings) {
  // Both start at 0, so the range takes in y = 0 even when the whole board lies to one side of it.
  // A board with nothing below 0 keeps least at 0 and passes the left margin check.
  double least = 0, most = 0;
  for (const BoardLine& line : board.lines) {
    if (line.layer == Layer::Labels) continue;  // a label's leader stands among the labels
    least = std::min({least, line.y1, line.y2});
    most = std::max({most, line.y1, line.y2});
  }
  for (const BoardPoint point : board.outline) {
    least = std::min(least, point.y);
    most = std::max(most, point.y);
  }
  // Every PDF page, the board's own too, has the strip's edge this far from its left side.
  if (-board.InMillimetres(least) > kStripLeftMm - kMarginMm) {
    return Refusal{kExtendOption, ExactNumber(drawing.extend.Mm()) +
                                      " mm past the edge reaches the page's left margin; a PDF has room for " +
                                      ExactNumber(kStripLeftMm - kMarginMm) + " mm, an SVG or a DXF for 50 mm"};
  }
  // The board's own page is limited in length only, so this branch ends the checks: width across
  // the paper, room for labels and number of tiles matter only on a named paper.
  if (drawing.paperOfTheBoard) {
    const PaperSize page = PaperOfTheBoard(board);
    // The printer correction stretches the page too, so the corrected length is what must fit: at
    // a correction of 1.01 a page of 5050 mm counts as 5100.5 mm.
    if (page.heightMm * drawing.correction.along <= kLongestPdfPageMm) return std::nullopt;
    return Refusal{std::string(kPaperOption) + " board",
                   "the board needs a page " + FixedNumber(page.heightMm, 0) + " mm long, longer than the " +
                       FixedNumber(kLongestPdfPageMm, 0) +
                       " mm (200 in) a PDF page may be; give a paper to tile it on"};
  }
  const double widest = WidestBoardMm(PaperSizeOf(drawing.paper), drawing.correction);
  const char* option = hasStrings ? kBridgeSpacingOption : kWidthOption;
  const std::string what = std::string(hasStrings ? "the board, " : "the strip, ") +
                           FixedNumber(board.InMillimetres(most - least), 1) + " mm across, ";
  // The fit is judged from y = 0 to the far edge, as whatever lies below 0 falls in the left
  // margin checked above. The message gives the full width: with least at -3 mm and most at 60 mm,
  // 60 is compared and 63 is shown.
  if (board.InMillimetres(most) > widest) {
    return Refusal{option, what + "does not fit across " + PaperName(drawing.paper) + " paper, which has room for " +
                               FixedNumber(widest, 1) + " mm; give a larger " + kPaperOption};
  }
  const double crosses = RightCrossesMm(PaperSizeOf(drawing.paper), drawing.correction);
  if (LabelsReachMm(board) > crosses) {
    return Refusal{option, what + "leaves its labels no room before the crosses at the right margin of " +
                               PaperName(drawing.paper) + " paper; give a narrower " +
                               (hasStrings ? "spread" : kWidthOption) + " or a larger " + kPaperOption};
  }
  // The layout is made here for its number of tiles alone, so that a template of too many pages is
  // refused before any of them is written.
  const std::size_t pages = PageLayoutOf(board.InMillimetres(board.start), DrawingEndMm(board),
                                         PaperSizeOf(drawing.paper), drawing.correction, AcrossLinesOf(board))
                                .tiles.size();
  if (pages > kMostPages) {
    return Refusal{"", "the template would take " + std::to_string(pages) + " pages of " + PaperName(drawing.paper) +
                           " paper, more than " + std::to_string(kMostPages) + "; give a shorter board"};
  }
  return std::nullopt;
}

}  // namespace

// An empty optional is a success that means no printing was asked for; a refusal means the print
// options clash with each other or with the output. The caller passes pdf and output as already
// resolved, defaults included.
Checked<std::optional<PrintRequest>> PrintRequestOf(const PrintTexts& texts, bool pdf, const std::string& output,
                                                    Paper paper, const std::string& title) {
  if (!texts.print) {
    // A printer or a number of copies means nothing without the print option. When both are given,
    // the refusal names the printer.
    if (texts.printer || texts.copies)
      return Refusal{texts.printer ? kPrinterOption : kCopiesOption, std::string("is for ") + kPrintOption};
    return std::optional<PrintRequest>();
  }
  if (!pdf)
    return Refusal{kPrintOption,
                   std::string("prints the PDF template; give ") + kFormatOption + " pdf, or no " + kFormatOption};
  // JobOf puts "-" where no output was given, so "-" counts as no file here, even when it was
  // written out.
  if (output != "-") return Refusal{kPrintOption, std::string("give ") + kPrintOption + " or -o, not both"};
  PrintRequest request{texts.printer, 1, paper, title};
  if (texts.copies) {
    // A text that is no whole number becomes 0 and falls out of the range below, so "two", "0" and
    // "100" all get the same refusal.
    request.copies = WholeNumberOf(*texts.copies).value_or(0);
    if (request.copies < 1 || request.copies > 99) {
      return Refusal{kCopiesOption, QuotedText(*texts.copies) + " is not a number of copies from 1 to 99"};
    }
  }
  return std::optional<PrintRequest>(request);
}

namespace {

// A value a design gave is refused at its file and line.
Refusal WhereGiven(const Refusal& refusal, const CommandTexts& texts) {
  // designLines has an entry only for options whose value came from the design, so a refusal of an
  // option given on the command line is returned unchanged.
  const auto line = texts.designLines.find(refusal.option);
  if (line == texts.designLines.end()) return refusal;
  return Refusal{kDesignOption, line->second + ": " + refusal.option.substr(2) + ": " + refusal.why};
}

template <typename Value>
Checked<Value> WhereGiven(Checked<Value> checked, const CommandTexts& texts) {
  if (!checked) return WhereGiven(checked.refusal(), texts);
  return checked;
}

// Each step works from the results before it: the request, its design, the table, the drawing, the
// print request and the solid. The first refusal ends the job, so a later step can rely on the
// earlier ones having succeeded.
Checked<FretsJob> JobOf(const CommandTexts& texts) {
  // Printing without a format means PDF. A different format named beside the print option is kept
  // here and refused later by PrintRequestOf.
  const std::string formatWord = texts.format.value_or(texts.print.print ? "pdf" : "text");
  const auto named = WordOption(kFormatWords, formatWord);
  if (!named) return named.refusal().For(kFormatOption);
  FretsJob job;
  job.format = *named;
  job.output = texts.output.value_or("-");
  // The texts as given stay with the job: BytesOf reads the G-code options from them, refusals are
  // traced to a design's lines through them, and WithDefaultsUsed fills in their gaps.
  job.texts = texts;
  Checked<WorkshopRequest> checked = RequestOf(texts.request);
  if (!checked) return checked.refusal();
  Checked<Design> worked = DesignOf(std::move(*checked));
  if (!worked) return worked.refusal();
  job.design = *std::move(worked);
  // The table is checked whatever the format, so a table the design cannot make is refused even
  // for a drawing.
  const Checked<TableKind> table = TableOption(texts.table, job.design);
  if (!table) return table.refusal();
  job.table = *table;
  // A copy, because onPaper follows from the format rather than from a text, and must be set
  // before the options are read.
  TemplateTexts drawingTexts = texts.drawing;
  drawingTexts.onPaper = job.format == OutputFormat::Pdf;
  const Checked<TemplateOptions> drawing = TemplateOptionsOf(drawingTexts, job.design);
  if (!drawing) return drawing.refusal();
  job.drawing = *drawing;
  const auto print = PrintRequestOf(texts.print, job.format == OutputFormat::Pdf, job.output, job.drawing.paper,
                                    "TALVO fret template: " + RequestTitle(job.design.request));
  if (!print) return print.refusal();
  job.print = *print;
  // BytesOf dereferences job.solid for STEP and STL without a test, so IsSolid must hold for both
  // of them.
  if (IsSolid(job.format)) {
    const Checked<SolidOptions> options = SolidOptionsOf(texts.solid);
    if (!options) return options.refusal();
    Checked<BoardSolid> solid = BoardSolidOf(job.design, job.drawing, *options);
    if (!solid) return solid.refusal();
    job.solid = *std::move(solid);
  }
  // An office queue has no page the board's size: it would crop the template, not scale it.
  if (job.print && job.drawing.paperOfTheBoard) {
    return Refusal{kPrintOption,
                   std::string(kPaperOption) +
                       " board is one page the board's size, for a plotter or a print shop; write it with -o FILE"};
  }
  job.warnings = UnusedOptionWarnings(texts, job.format);
  for (const std::string& warning : ScaleWarnings(texts.request, job.design.request)) job.warnings.push_back(warning);
  if (!job.drawing.paperWarning.empty()) job.warnings.push_back(job.drawing.paperWarning);
  return job;
}

// The solid's helper makes the file, so that OpenCASCADE is loaded for it alone.
Checked<std::string> SolidFileOf(const BoardSolid& solid, OutputFormat format) {
  const auto made =
      HelperOutput(HelperProgram("talvo-solid", kInstalledSolidMaker), {OutputFormatWord(format)}, SolidJson(solid));
  // The helper's reason is kept, but under the format option and its word, which is what the user
  // gave.
  if (!made) return Refusal{std::string(kFormatOption) + " " + OutputFormatWord(format), made.refusal().why};
  return made;
}

// Each format returns from its own case except PDF, which leaves the switch for the paper checks
// below. SVG and DXF are drawn without those checks.
Checked<std::string> BytesOf(const FretsJob& job) {
  const Design& design = job.design;
  const TemplateOptions& drawing = job.drawing;
  switch (job.format) {
    case OutputFormat::Text: return TextOf(design, job.table);
    case OutputFormat::Csv: return CsvOf(design, job.table);
    case OutputFormat::Json: return JsonOf(design, job.table);
    case OutputFormat::Gcode: {
      // Tied frets are tied round the neck and tastini glued on: nothing for a router to cut.
      if (design.request.board.tied)
        return Refusal{kTiedOption, "tied frets and their tastini are tied and glued on, not cut: no G-code"};
      const Checked<GcodeOptions> gcode = GcodeOptionsOf(job.texts.gcode, design, drawing);
      if (!gcode) return gcode.refusal();
      return GcodeOf(design, *gcode);
    }
    case OutputFormat::Svg: return SvgOf(BoardDrawingOf(design, drawing), drawing);
    case OutputFormat::Dxf: return DxfOf(BoardDrawingOf(design, drawing), design.Unit());
    case OutputFormat::Step:
    case OutputFormat::Stl: return SolidFileOf(*job.solid, job.format);
    case OutputFormat::Pdf:
      // The tuner table has a PDF of its own, so it needs no board drawing and skips PaperRefusal.
      if (job.table == TableKind::Tuner) return TunerPdf(design, PaperSizeOf(drawing.paper));
      break;
  }
  const BoardDrawing board = BoardDrawingOf(design, drawing);
  if (auto refusal = PaperRefusal(board, drawing, design.board.has_value())) return *refusal;
  return PdfOf(board, drawing);
}

std::string LengthText(Length length) { return ExactNumber(length.Mm()) + "mm"; }

// Only an option left out is filled; a text that was given stays as it was written, even an empty
// one.
void Default(std::optional<std::string>& text, const std::string& used) {
  if (!text) text = used;
}

}  // namespace

// JobOf's refusals name options; this is where those a design caused are turned to its file and
// line.
Checked<FretsJob> FretsJobOf(const CommandTexts& texts) { return WhereGiven(JobOf(texts), texts); }

CommandTexts WithDefaultsUsed(const FretsJob& job) {
  CommandTexts texts = job.texts;
  const WorkshopRequest& request = job.design.request;
  Default(texts.request.configuration, ConfigurationWord(request.configuration));
  // A dulcimer's long or short scale is kept as its word, since the fret count alone would lose
  // which scale was asked for.
  Default(texts.request.frets, request.dulcimerScale == DulcimerScale::Long    ? "long"
                               : request.dulcimerScale == DulcimerScale::Short ? "short"
                                                                               : std::to_string(request.fretCount));
  const bool drawing =
      job.format == OutputFormat::Pdf || job.format == OutputFormat::Svg || job.format == OutputFormat::Dxf;
  if (job.format == OutputFormat::Pdf) Default(texts.drawing.paper, PaperName(job.drawing.paper));
  // A strip has a width of its own only without a board, and it matters only to the drawn formats.
  if (drawing && !job.design.board) Default(texts.drawing.width, LengthText(job.drawing.stripWidth));
  if (job.design.board && request.strings) {
    Default(texts.request.stringSpread, LengthText(request.strings->nutSpread));
    // An end width sets the spacing at the bridge unless told: kept as its cause, not rounded.
    if (!texts.request.endWidth) Default(texts.request.bridgeSpacing, LengthText(request.strings->bridgeSpacing));
    // The margins as they came out, which the widths and the edge margin only lead to.
    const Overhang& margins = request.board.overhang;
    if (!texts.request.board.overhang) {
      texts.request.board.overhang = LengthText(margins.bassNut) + "," + LengthText(margins.trebleNut) + "," +
                                     LengthText(margins.bassEnd) + "," + LengthText(margins.trebleEnd);
      // The four margins just written, at the nut and then at the end, bass before treble, already
      // hold the edge margin's effect, so it is dropped and the design states the margins once.
      texts.request.board.edgeMargin.reset();
    }
    if (texts.request.board.markers) Default(texts.request.board.markerSize, LengthText(request.board.markerSize));
  }
  if (request.intonation && !request.intonation->strings.empty()) {
    Default(texts.request.intonation.actionNut, LengthText(request.intonation->actionNut));
    Default(texts.request.intonation.fitFrets, std::to_string(request.intonation->fitFrets));
  }
  return texts;
}

Checked<std::string> DesignBytesOf(const FretsJob& job) {
  // BytesOf reads the G-code texts only when G-code is the output. For any other format they are
  // checked here, before a design keeps them.
  if (job.format != OutputFormat::Gcode) {
    if (auto refusal = GcodeTextsRefusal(job.texts.gcode, job.design.request.outputUnit))
      return WhereGiven(*refusal, job.texts);
  }
  return DesignFileText(WithDefaultsUsed(job));
}

// The paper checks, the G-code options and the solid's helper can still refuse at this stage, so
// these refusals too are traced to the design's lines.
Checked<std::string> OutputBytesOf(const FretsJob& job) { return WhereGiven(BytesOf(job), job.texts); }

}  // namespace talvo
