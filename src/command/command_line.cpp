// The command line through CLI11: every option is parsed and checked before anything
// is written; errors are one line that starts with the program's name.
#include "command/command_line.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <set>

#include <CLI/CLI.hpp>

#include "command/output_file.h"
#include "command/print_job.h"
#include "command/request_options.h"
#include "formats/gcode.h"
#include "formats/output_format.h"
#include "formats/page_layout.h"
#include "formats/table_formats.h"
#include "formats/template_writers.h"
#include "frets/fretboard.h"
#include "measure/outside_text.h"
#include "build_commit.h"
#include "version.h"

namespace talvo {
namespace {

constexpr const char* kDescription =
    "TALVO works out where the frets of a fretted instrument go in equal temperament.\n"
    "With no arguments it runs full screen in the terminal; `talvo frets` writes a table, a template "
    "or G-code, and `talvo calibrate` a page to measure a printer by.";

constexpr std::size_t kHelpWidth = 80;
constexpr std::size_t kHelpColumn = 28;

// Words filled into lines of the help's width, the first after `first` (padded to the
// column), the others indented to it.
std::string Filled(std::string first, const std::string& text, std::size_t column) {
  std::string lines;
  std::string line = std::move(first);
  if (!line.empty() && line.size() + 1 > column) {
    lines += line + "\n";
    line.clear();
  }
  line.resize(column, ' ');
  bool empty = true;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t space = std::min(text.find(' ', start), text.size());
    const std::string word = text.substr(start, space - start);
    start = space + 1;
    if (word.empty()) continue;
    if (!empty && line.size() + 1 + word.size() > kHelpWidth) {
      lines += line + "\n";
      line = std::string(column, ' ');
      empty = true;
    }
    line += (empty ? "" : " ") + word;
    empty = false;
  }
  return lines + line + "\n";
}

// The help in 80 columns: every description wrapped beside its option's name.
class HelpFormatter : public CLI::Formatter {
 public:
  std::string make_option(const CLI::Option* option, bool positional) const override {
    return Filled("  " + make_option_name(option, positional) + make_option_opts(option), make_option_desc(option), kHelpColumn);
  }
  std::string make_subcommand(const CLI::App* command) const override {
    return Filled("  " + command->get_display_name(), command->get_description(), kHelpColumn);
  }
  std::string make_description(const CLI::App* app) const override {
    std::string text;
    const std::string description = app->get_description();
    for (std::size_t start = 0; start < description.size();) {
      const std::size_t end = std::min(description.find('\n', start), description.size());
      text += Filled("", description.substr(start, end - start), 0);
      start = end + 1;
    }
    return text;
  }
};

// Sending the PDF to a CUPS queue in place of writing it.
struct PrintTexts {
  bool print = false;
  std::optional<std::string> printer;
  std::optional<std::string> copies;
};

struct FretsOptions {
  RequestTexts request;
  TemplateTexts drawing;
  std::optional<std::string> format;  // text, or pdf with --print
  std::string output = "-";
  std::optional<std::string> table;
  GcodeTexts gcode;
  PrintTexts print;
};

struct CalibrateOptions {
  std::optional<std::string> paper;
  std::optional<std::string> correction;
  std::string output = "-";
  PrintTexts print;
};

void AddPrintOptions(CLI::App& command, PrintTexts& print) {
  command.add_flag("--print", print.print, "send the PDF to a CUPS queue, at true size: scaling off, the template's paper");
  command.add_option("--printer", print.printer, "the queue to print on; default the system's default queue")->type_name("NAME");
  command.add_option("--copies", print.copies, "1 to 99 copies; default 1")->type_name("N");
}

constexpr const char* kPaperHelp = "letter, a4, legal or a3; default the system's: PAPERSIZE, /etc/papersize, the locale, letter";
constexpr const char* kTemplatePaperHelp =
    "letter, a4, legal, a3, or board (one page the board's size); default the system's: PAPERSIZE, /etc/papersize, the locale, letter";
constexpr const char* kCorrectionHelp =
    "scale a PDF or SVG by 0.9 to 1.1, across,along the paper or both: 150/A,150/B from talvo calibrate";

void AddFretsOptions(CLI::App& frets, FretsOptions& options) {
  frets.add_option("--config", options.request.configuration, "diatonic, modified or chromatic (d, m, c); default chromatic")->type_name("WORD");
  frets.add_option("--frets", options.request.frets, "12 to 40, or short or long for a dulcimer; default 24, or long")->type_name("N");
  frets.add_option("--scale", options.request.scale, "the scale length: 25.5in, 25 1/2in, 64.77cm, 650mm or a bare number")->type_name("LENGTH");
  frets.add_option("--units", options.request.units, "in, cm or mm; default the scale's own unit")->type_name("UNIT");
  frets.add_option("--format", options.format, "text, csv, json, a template: pdf, svg or dxf, or gcode; default text")->type_name("FORMAT");
  frets.add_option("-o,--output", options.output, "the file to write; default standard output")->type_name("FILE");
  frets.add_option("--add", options.request.added, "added frets of a diatonic board: 1+,6+,8+ (or 6½), a semitone above N")->type_name("LIST");
  frets.add_option("--labels", options.request.labels, "added frets as half (6½, the default) or plus (6+)")->type_name("WORD");
  frets.add_option("--divisions", options.request.divisions, "5 to 72 equal divisions of the octave; default 12")->type_name("N");
  frets.add_option("--scala", options.request.scala, "a Scala .scl file: its tuning in place of the equal divisions")->type_name("FILE");
  frets.add_option("--bass-scale", options.request.bassScale, "fanned frets: the bass side's scale, --scale the treble's")->type_name("LENGTH");
  frets.add_option("--perpendicular", options.request.perpendicular, "fanned: the fret square to the centre line, such as 7 or 7.5, or bridge; default 0, the nut")->type_name("FRET");
  frets.add_option("--scales", options.request.board.scales, "each string's own scale, bass to treble: 27in,26.5in,...,25.5in")->type_name("LIST");
  frets.add_option("--strings", options.request.strings, "a board with 1 to 18 strings (a fanned one has 6 unless told)")->type_name("N");
  frets.add_option("--nut-width", options.request.nutWidth, "the outer strings' centres apart at the nut; default 36mm")->type_name("LENGTH");
  frets.add_option("--bridge-spacing", options.request.bridgeSpacing, "and at the bridge; default 52mm")->type_name("LENGTH");
  frets.add_option("--spacing", options.request.board.spacing, "equal (centres) or proportional (gaps between edges, needs --gauges)")->type_name("WORD");
  frets.add_option("--gauges", options.request.board.gauges, "the strings' gauges, bass to treble: 0.046in,0.036in,...")->type_name("LIST");
  frets.add_option("--overhang", options.request.board.overhang, "the board beyond the outer strings: 3mm, bass,treble, nut=A,end=B, or four")->type_name("LIST");
  frets.add_option("--board-end", options.request.board.boardEnd, "a length past the last fret, \"fret N\", or bridge (the default)")->type_name("END");
  frets.add_option("--slot-stop", options.request.board.slotStop, "the slots stop this short of the edges, for binding")->type_name("LENGTH");
  frets.add_option("--tang", options.request.board.tang, "the fret's tang: the slot's width, such as 0.58mm")->type_name("LENGTH");
  frets.add_option("--tang-depth", options.request.board.tangDepth, "and the slot's depth, such as 1.6mm")->type_name("LENGTH");
  frets.add_option("--markers", options.request.board.markers, "position markers: 3,5,7,9,12:2 (:2 a double), guitar or dulcimer")->type_name("LIST");
  frets.add_option("--marker-size", options.request.board.markerSize, "the markers' diameter; default 6mm")->type_name("LENGTH");
  frets.add_option("--zero-fret", options.request.board.zeroFret, "a zero fret at the scale's start, the nut this far behind it")->type_name("LENGTH");
  frets.add_option("--string-set", options.request.intonation.stringSet, "a string set (CSV: pitch,gauge,core,tension,modulus) to fit the setbacks")->type_name("FILE");
  frets.add_option("--action-nut", options.request.intonation.actionNut, "the strings above the fret tops at the nut; default 0.5mm")->type_name("LENGTH");
  frets.add_option("--action-12", options.request.intonation.action12, "and at fret 12; default 2mm")->type_name("LENGTH");
  frets.add_option("--saddle-height", options.request.intonation.saddleHeight, "or at the saddle, in place of --action-12")->type_name("LENGTH");
  frets.add_option("--fit-frets", options.request.intonation.fitFrets, "the setbacks fitted over frets 1 to N; default 12")->type_name("N");
  frets.add_flag("--compensate-nut", options.request.intonation.compensateNut, "fit the nut's compensation too");
  frets.add_option("--saddle-setback", options.request.intonation.saddleSetback, "given setbacks, treble,bass: 2mm,4mm")->type_name("LIST");
  frets.add_option("--measured-12", options.request.intonation.measured12, "cents each string is off at fret 12, bass to treble: +3,+5,...")->type_name("LIST");
  frets.add_option("--dialect", options.gcode.dialect, "G-code for linuxcnc (the default) or grbl")->type_name("WORD");
  frets.add_option("--tool-diameter", options.gcode.tool, "G-code: the cutter's diameter; default the --tang or the --kerf")->type_name("LENGTH");
  frets.add_option("--feed", options.gcode.feed, "G-code: the cutting feed, in mm (or in) a minute; default 300 mm")->type_name("N");
  frets.add_option("--plunge-feed", options.gcode.plungeFeed, "G-code: the plunging feed; default 100 mm a minute")->type_name("N");
  frets.add_option("--pass-depth", options.gcode.passDepth, "G-code: each pass this much deeper; default 0.5mm")->type_name("LENGTH");
  frets.add_option("--safe-height", options.gcode.safeHeight, "G-code: above the board between slots; default 5mm")->type_name("LENGTH");
  frets.add_option("--clearance", options.gcode.clearance, "G-code: rapid moves down stop this far above the surface; default 1mm")->type_name("LENGTH");
  frets.add_option("--radius", options.gcode.radius, "G-code: the board's radius, 12in, or compound at the nut and the end: 10in,16in")->type_name("LIST");
  frets.add_option("--max-travel", options.gcode.maxTravel, "G-code: the machine's X travel: longer boards are cut in jobs")->type_name("LENGTH");
  frets.add_option("--table", options.table, "the CSV's table: frets (the default), strings, markers, compensation or cents")->type_name("WORD");
  frets.add_option("--width", options.drawing.width, "a template's strip width, such as 60mm or 2.25in; default 60mm")->type_name("LENGTH");
  frets.add_option("--kerf", options.drawing.kerf, "the saw's kerf, drawn as both edges of every slot: 0.6mm, 0.023in")->type_name("LENGTH");
  frets.add_option("--extend", options.drawing.extend, "draw every fret line this far past the board's edges, for a mitre box")
      ->type_name("LENGTH");
  frets.add_option("--paper", options.drawing.paper, kTemplatePaperHelp)->type_name("WORD");
  frets.add_option("--correction", options.drawing.correction, kCorrectionHelp)->type_name("LIST");
  frets.add_flag("--left-handed", options.drawing.leftHanded, "a template mirrored: the bass edge on the right");
  frets.add_flag("--cut", options.drawing.cut, "an SVG for a laser cutter: the lines only, as hairlines, a colour an operation");
  AddPrintOptions(frets, options.print);
}

int Refuse(const std::string& message) {
  std::fprintf(stderr, "talvo: %s\n", message.c_str());
  return 2;
}

std::string TableOf(OutputFormat format, const Design& design, TableKind table) {
  if (format == OutputFormat::Text) return TextOf(design);
  if (format == OutputFormat::Csv) return CsvOf(design, table);
  return JsonOf(design);
}

std::string TemplateOf(OutputFormat format, const BoardDrawing& board, const TemplateOptions& drawing, MeasureUnit unit) {
  if (format == OutputFormat::Pdf) return PdfOf(board, drawing);
  if (format == OutputFormat::Svg) return SvgOf(board, drawing);
  return DxfOf(board, unit);
}

// The CSV's table, which a board's or an intonation's options make there.
Checked<TableKind> TableOption(const std::optional<std::string>& text, const Design& design) {
  const WorkshopRequest& request = design.request;
  const std::optional<TableKind> table = TableKindNamed(text.value_or("frets"));
  if (!table) return Refusal{"--table", "'" + PrintableText(*text) + "' is not frets, strings, markers, compensation or cents"};
  if (*table != TableKind::Frets && !design.board) return Refusal{"--table", "a board without strings has only its frets' table"};
  const bool fitted = request.intonation && !request.intonation->strings.empty();
  if ((*table == TableKind::Cents || (*table == TableKind::Compensation && !request.intonation)) && !fitted) {
    return Refusal{"--table", "the " + std::string(*table == TableKind::Cents ? "cents" : "compensation") + " table needs a --string-set"};
  }
  return *table;
}

// The options given of a group, named as a sentence does: "--kerf", "--kerf and --paper",
// "--width, --kerf and --paper"; with the verb and the pronoun that agree with them.
struct GivenNames {
  std::string names;
  int count = 0;
  std::string Are() const { return names + (count == 1 ? " is" : " are"); }
  const char* Them() const { return count == 1 ? "it" : "them"; }
};

GivenNames NamesGiven(std::initializer_list<std::pair<bool, const char*>> options) {
  std::vector<const char*> given;
  for (const auto& [isGiven, name] : options) {
    if (isGiven) given.push_back(name);
  }
  GivenNames names{{}, static_cast<int>(given.size())};
  for (std::size_t i = 0; i < given.size(); ++i) {
    names.names += (i == 0 ? "" : i + 1 == given.size() ? " and " : ", ") + std::string(given[i]);
  }
  return names;
}

void Warn(const std::string& warning) { std::fprintf(stderr, "talvo: warning: %s\n", warning.c_str()); }

// Options that the format does not use are named, so that nobody trusts them in vain.
void WarnOfUnusedOptions(const FretsOptions& options, OutputFormat format) {
  const TemplateTexts& drawing = options.drawing;
  const GcodeTexts& gcode = options.gcode;
  const std::string word = OutputFormatWord(format);
  if (format != OutputFormat::Gcode && gcode.Any()) {
    const GivenNames given = NamesGiven({{gcode.dialect.has_value(), "--dialect"}, {gcode.tool.has_value(), "--tool-diameter"},
                                         {gcode.feed.has_value(), "--feed"}, {gcode.plungeFeed.has_value(), "--plunge-feed"},
                                         {gcode.passDepth.has_value(), "--pass-depth"}, {gcode.safeHeight.has_value(), "--safe-height"},
                                         {gcode.clearance.has_value(), "--clearance"}, {gcode.radius.has_value(), "--radius"},
                                         {gcode.maxTravel.has_value(), "--max-travel"}});
    Warn(given.Are() + " for G-code; a " + word + " has no use for " + given.Them());
  }
  if (options.table && format != OutputFormat::Csv) Warn("--table chooses the CSV's table; a " + word + " has every table");
  if ((IsTable(format) || format == OutputFormat::Gcode) && drawing.extend) {
    Warn("--extend draws the fret lines of a template; a " + word + (IsTable(format) ? " table" : "") + " has no use for it");
  }
  if (IsTable(format) && (drawing.width || drawing.kerf || drawing.paper || drawing.correction)) {
    const GivenNames given = NamesGiven({{drawing.width.has_value(), "--width"}, {drawing.kerf.has_value(), "--kerf"},
                                         {drawing.paper.has_value(), "--paper"}, {drawing.correction.has_value(), "--correction"}});
    Warn(given.Are() + " for templates; a " + word + " table has no use for " + given.Them());
  }
  if (format != OutputFormat::Svg && drawing.cut) Warn("--cut is a style of the SVG; a " + word + " has no use for it");
  if ((format == OutputFormat::Dxf || format == OutputFormat::Gcode) && (drawing.paper || drawing.correction)) {
    const GivenNames given = NamesGiven({{drawing.paper.has_value(), "--paper"}, {drawing.correction.has_value(), "--correction"}});
    Warn(given.Are() + " for printing; a " + (format == OutputFormat::Dxf ? "DXF" : "G-code program") +
         " is drawn at true size, never scaled");
  }
  if (format == OutputFormat::Svg && drawing.paper) Warn("--paper is for the PDF; an SVG is one piece, on no paper");
}

// Far beyond a board of 10 m on letter paper: a template longer is a slip somewhere.
constexpr std::size_t kMostPages = 200;

// The PDF's strip must fit across the page: the plain strip's --width, or a board's spread.
std::optional<std::string> PaperRefusal(const BoardDrawing& board, const TemplateOptions& drawing, bool hasStrings) {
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
  if (-least * board.unitMm > kStripLeftMm - kMarginMm) {
    return "--extend: " + ExactNumber(drawing.extendMm) + " mm past the edge reaches the page's left margin; a PDF has room for " +
           ExactNumber(kStripLeftMm - kMarginMm) + " mm, an SVG or a DXF for 50 mm";
  }
  if (drawing.paperOfTheBoard) {
    const PaperSize page = PaperOfTheBoard(board);
    if (page.heightMm * drawing.correction.along <= kLongestPdfPageMm) return std::nullopt;
    return "--paper board: the board needs a page " + FixedNumber(page.heightMm, 0) + " mm long, longer than the " +
           FixedNumber(kLongestPdfPageMm, 0) + " mm (200 in) a PDF page may be; give a paper to tile it on";
  }
  const double widest = WidestBoardMm(PaperSizeOf(drawing.paper), drawing.correction);
  const std::string what = std::string(hasStrings ? "--bridge-spacing: the board, " : "--width: the strip, ") +
                           FixedNumber((most - least) * board.unitMm, 1) + " mm across, ";
  if (most * board.unitMm > widest) {
    return what + "does not fit across " + PaperName(drawing.paper) + " paper, which has room for " + FixedNumber(widest, 1) +
           " mm; give a larger --paper";
  }
  const double crosses = RightCrossesMm(PaperSizeOf(drawing.paper), drawing.correction);
  if (LabelsReachMm(board) > crosses) {
    return what + "leaves its labels no room before the crosses at the right margin of " + PaperName(drawing.paper) +
           " paper; give a narrower " + (hasStrings ? "spread" : "--width") + " or a larger --paper";
  }
  const std::size_t pages = PageLayoutOf(board.start * board.unitMm, DrawingEndMm(board), PaperSizeOf(drawing.paper),
                                         drawing.correction, AcrossLinesOf(board)).tiles.size();
  if (pages > kMostPages) {
    return "the template would take " + std::to_string(pages) + " pages of " + PaperName(drawing.paper) + " paper, more than " +
           std::to_string(kMostPages) + "; give a shorter board";
  }
  return std::nullopt;
}

// A reader of standard output that goes away ends the command quietly, as it ends `seq`;
// every other failed write is reported. A file size limit is a failed write too.
int Written(const std::string& output, const std::string& bytes) {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  RemoveTemporaryOnEndingSignals();
  const auto failure = WriteOutput(output, bytes);
  if (!failure) return 0;
  if (failure->error == EPIPE && output == "-") EndByBrokenPipe();
  std::fprintf(stderr, "talvo: %s\n", failure->message.c_str());
  return 1;
}

// The print's own checks: a PDF, not also a file, a number of copies; none without --print.
Checked<std::optional<PrintRequest>> PrintRequestOf(const PrintTexts& texts, bool pdf, const std::string& output, Paper paper,
                                                    const std::string& title) {
  if (!texts.print) {
    if (texts.printer || texts.copies) return Refusal{texts.printer ? "--printer" : "--copies", "is for --print"};
    return std::optional<PrintRequest>();
  }
  if (!pdf) return Refusal{"--print", "prints the PDF template; give --format pdf, or no --format"};
  if (output != "-") return Refusal{"--print", "give --print or -o, not both"};
  PrintRequest request{texts.printer, 1, paper, title};
  if (texts.copies) {
    request.copies = WholeNumberOf(*texts.copies).value_or(0);
    if (request.copies < 1 || request.copies > 99) {
      return Refusal{"--copies", QuotedText(*texts.copies) + " is not a number of copies from 1 to 99"};
    }
  }
  return std::optional<PrintRequest>(request);
}

// Printed, or written: a print that fails is one line and exit 1, as a failed write is.
int PrintedOrWritten(const std::optional<PrintRequest>& print, const std::string& output, const std::string& pdf) {
  if (!print) return Written(output, pdf);
  if (const auto failure = PrintPdf(pdf, *print)) {
    std::fprintf(stderr, "talvo: --print: %s\n", failure->c_str());
    return 1;
  }
  return 0;
}

// The words an option chooses from are taken in any case: --paper A4, --format PDF.
void InLowerCase(std::optional<std::string>& text) {
  if (!text) return;
  std::transform(text->begin(), text->end(), text->begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
}

FretsOptions WithWordsInLowerCase(FretsOptions options) {
  for (std::optional<std::string>* word :
       {&options.request.configuration, &options.request.frets, &options.request.units, &options.request.labels,
        &options.request.board.spacing, &options.request.board.boardEnd, &options.request.board.markers, &options.format,
        &options.table, &options.gcode.dialect, &options.drawing.paper}) {
    InLowerCase(*word);
  }
  return options;
}

int RunFrets(const FretsOptions& options) {
  const std::string formatWord = options.format.value_or(options.print.print ? "pdf" : "text");
  const std::optional<OutputFormat> named = OutputFormatNamed(formatWord);
  if (!named) return Refuse("--format: '" + PrintableText(formatWord) + "' is not text, csv, json, pdf, svg, dxf or gcode");
  const OutputFormat format = *named;
  Checked<WorkshopRequest> checked = RequestOf(options.request);
  if (const auto* refusal = std::get_if<Refusal>(&checked)) return Refuse(refusal->Message());
  const Checked<Design> worked = DesignOf(std::move(std::get<WorkshopRequest>(checked)));
  if (const auto* refusal = std::get_if<Refusal>(&worked)) return Refuse(refusal->Message());
  const Design& design = std::get<Design>(worked);
  const WorkshopRequest& request = design.request;
  const Checked<TableKind> table = TableOption(options.table, design);
  if (const auto* refusal = std::get_if<Refusal>(&table)) return Refuse(refusal->Message());
  TemplateTexts drawingTexts = options.drawing;
  drawingTexts.onPaper = format == OutputFormat::Pdf;
  const Checked<TemplateOptions> drawing = TemplateOptionsOf(drawingTexts, design);
  if (const auto* refusal = std::get_if<Refusal>(&drawing)) return Refuse(refusal->Message());
  const auto print = PrintRequestOf(options.print, format == OutputFormat::Pdf, options.output, std::get<TemplateOptions>(drawing).paper,
                                    "TALVO fret template: " + RequestTitle(request));
  if (const auto* refusal = std::get_if<Refusal>(&print)) return Refuse(refusal->Message());
  // An office queue has no page the board's size: it would crop the template, not scale it.
  if (options.print.print && std::get<TemplateOptions>(drawing).paperOfTheBoard) {
    return Refuse("--print: --paper board is one page the board's size, for a plotter or a print shop; write it with -o FILE");
  }
  // As gzip does: binary data is not for a terminal's screen.
  if (format == OutputFormat::Pdf && !options.print.print && options.output == "-" && isatty(STDOUT_FILENO)) {
    return Refuse("--format pdf: will not write a PDF to a terminal; give -o FILE or redirect the output");
  }
  WarnOfUnusedOptions(options, format);
  for (const std::string& warning : ScaleWarnings(options.request, request)) Warn(warning);
  if (!std::get<TemplateOptions>(drawing).paperWarning.empty()) Warn(std::get<TemplateOptions>(drawing).paperWarning);
  if (IsTable(format)) return Written(options.output, TableOf(format, design, std::get<TableKind>(table)));
  if (format == OutputFormat::Gcode) {
    const Checked<GcodeOptions> gcode = GcodeOptionsOf(options.gcode, design, std::get<TemplateOptions>(drawing));
    if (const auto* refusal = std::get_if<Refusal>(&gcode)) return Refuse(refusal->Message());
    return Written(options.output, GcodeOf(design, std::get<GcodeOptions>(gcode)));
  }
  const TemplateOptions& templateOptions = std::get<TemplateOptions>(drawing);
  const BoardDrawing board = BoardDrawingOf(design, templateOptions);
  if (format == OutputFormat::Pdf) {
    if (const auto refusal = PaperRefusal(board, templateOptions, design.board.has_value())) return Refuse(*refusal);
  }
  const auto& printing = std::get<std::optional<PrintRequest>>(print);
  return PrintedOrWritten(printing, options.output, TemplateOf(format, board, templateOptions, request.outputUnit));
}

// The calibration page, written or printed.
int RunCalibrate(const CalibrateOptions& options) {
  const SystemPaperChoice system = options.paper ? SystemPaperChoice{Paper::Letter, {}} : SystemPaper();
  if (!system.warning.empty()) Warn(system.warning);
  Paper paper = *system.paper;
  if (options.paper) {
    const auto named = PaperOption(*options.paper);
    if (const auto* why = std::get_if<std::string>(&named)) return Refuse("--paper: " + *why);
    paper = std::get<Paper>(named);
  }
  Correction correction;
  if (options.correction) {
    const auto given = CorrectionOption(*options.correction);
    if (const auto* why = std::get_if<std::string>(&given)) return Refuse("--correction: " + *why);
    correction = std::get<Correction>(given);
  }
  const auto print = PrintRequestOf(options.print, true, options.output, paper, "TALVO printer calibration");
  if (const auto* refusal = std::get_if<Refusal>(&print)) return Refuse(refusal->Message());
  if (!options.print.print && options.output == "-" && isatty(STDOUT_FILENO)) {
    return Refuse("calibrate: will not write a PDF to a terminal; give --print, -o FILE or redirect the output");
  }
  return PrintedOrWritten(std::get<std::optional<PrintRequest>>(print), options.output, CalibrationPdfOf(paper, correction));
}

// The options' names, "--scale" and "-o", each with whether it takes a value.
std::map<std::string, bool> OptionNames(const CLI::App& command) {
  std::map<std::string, bool> names;
  for (const CLI::Option* option : command.get_options()) {
    const bool takesValue = option->get_expected_min() > 0;
    for (const std::string& name : option->get_lnames()) names["--" + name] = takesValue;
    for (const std::string& name : option->get_snames()) names["-" + name] = takesValue;
  }
  return names;
}

// The options a cut-short name could be: "--sca" is --scala or --scale.
std::string Suggestion(const std::map<std::string, bool>& names, const std::string& given) {
  std::string meant;
  for (const auto& [name, takesValue] : names) {
    if (given.size() >= 3 && name.rfind(given, 0) == 0) meant += (meant.empty() ? "" : " or ") + name;
  }
  return meant.empty() ? std::string() : "; did you mean " + meant + "?";
}

std::optional<std::string> MissingRequired(const CLI::App& command, const std::set<std::string>& seen) {
  if (seen.count("--help") != 0 || seen.count("-h") != 0) return std::nullopt;
  if (command.get_name() == "frets" && seen.count("--scale") == 0 && seen.count("--scales") == 0) {
    return "--scale is required: " + command.get_option("--scale")->get_description();
  }
  for (const CLI::Option* option : command.get_options()) {
    if (option->get_required() && seen.count("--" + option->get_lnames().front()) == 0) {
      return "--" + option->get_lnames().front() + " is required: " + option->get_description();
    }
  }
  return std::nullopt;
}

// The command's words read as TALVO reads them, before CLI11 does: an option that is not
// one, given twice or without its value, and a word that is no option, each named.
std::optional<std::string> UsageRefusal(const CLI::App& command, const std::vector<std::string>& words) {
  const std::map<std::string, bool> names = OptionNames(command);
  std::set<std::string> seen;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word == "--") {  // the end of the options: the command takes nothing after them
      if (i + 1 < words.size()) return "'" + PrintableText(words[i + 1]) + "' follows --, and the command takes no other arguments";
      break;
    }
    const bool isLong = word.rfind("--", 0) == 0, isShort = !isLong && word.size() > 1 && word[0] == '-';
    if (!isLong && !isShort) return "'" + PrintableText(word) + "' is not an option: options take the form --name value";
    const std::string name = isLong ? word.substr(0, word.find('=')) : word.substr(0, 2);
    const auto known = names.find(name);
    if (known == names.end()) return "'" + PrintableText(name) + "' is not an option" + Suggestion(names, name);
    if (!seen.insert(name).second) return name + ": given twice; give it once";
    const bool valueInWord = isLong ? word.find('=') != std::string::npos : word.size() > 2;
    if (!known->second || valueInWord) continue;
    if (i + 1 == words.size() || names.count(words[i + 1].substr(0, words[i + 1].find('='))) != 0) {
      return name + ": needs a value";
    }
    ++i;
  }
  return MissingRequired(command, seen);
}

// --help and --version: text that did not reach standard output is a failed write.
int Shown(int status) {
  if (std::cout.flush()) return status;
  if (errno == EPIPE) EndByBrokenPipe();
  std::fprintf(stderr, "talvo: write error: %s\n", std::strerror(errno != 0 ? errno : EIO));
  return 1;
}

void AddCalibrateOptions(CLI::App& calibrate, CalibrateOptions& options) {
  calibrate.add_option("--paper", options.paper, kPaperHelp)->type_name("WORD");
  calibrate.add_option("--correction", options.correction, "draw the page with a correction, to check it: 1.02, or across,along")->type_name("LIST");
  calibrate.add_option("-o,--output", options.output, "the PDF to write; default standard output")->type_name("FILE");
  AddPrintOptions(calibrate, options.print);
}

int ParsedAndRun(int argc, char** argv) {
  CLI::App app(kDescription, "talvo");
  app.formatter(std::make_shared<HelpFormatter>());
  app.set_version_flag("--version", "talvo " + std::string(kVersion) + "\ncommit " + kBuildCommit + "\nbuilt with " +
                                        std::string(kLibraryVersions) + "\ncairo and libcups are loaded when a PDF or a print is asked for");
  FretsOptions options;
  CalibrateOptions calibration;
  CLI::App* frets = app.add_subcommand("frets", "write the fret table of one request as text, CSV or JSON, a template or G-code");
  AddFretsOptions(*frets, options);
  CLI::App* calibrate = app.add_subcommand("calibrate", "a page of bars and a grid to measure a printer by, written or printed");
  AddCalibrateOptions(*calibrate, calibration);
  app.require_subcommand(0, 1);
  const std::vector<std::string> words(argv + 1, argv + argc);
  CLI::App* const command = words.empty() ? nullptr : words.front() == "frets" ? frets : words.front() == "calibrate" ? calibrate : nullptr;
  if (command != nullptr) {
    if (const auto refusal = UsageRefusal(*command, {words.begin() + 1, words.end()})) {
      return Refuse(words.front() + ": " + *refusal + "; see talvo " + words.front() + " --help");
    }
  } else if (!words.empty() && words.front() != "--help" && words.front() != "-h" && words.front() != "--version") {
    return Refuse("'" + PrintableText(words.front()) +
                  "' is not a command or an option: give frets or calibrate, or no arguments for the full-screen program; see talvo --help");
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& success) {
    std::signal(SIGPIPE, SIG_IGN);
    errno = 0;
    return Shown(app.exit(success, std::cout, std::cerr));
  } catch (const CLI::ParseError& error) {
    const std::string where = frets->parsed() ? "talvo frets --help" : calibrate->parsed() ? "talvo calibrate --help" : "talvo --help";
    return Refuse(PrintableText(error.what()) + "; see " + where);
  }
  if (calibrate->parsed()) {
    InLowerCase(calibration.paper);
    return RunCalibrate(calibration);
  }
  if (!frets->parsed()) return Refuse("give no arguments for the full-screen program, or frets or calibrate; see talvo --help");
  return RunFrets(WithWordsInLowerCase(options));
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
  try {
    return ParsedAndRun(argc, argv);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "talvo: %s\n", failure.what());
  } catch (...) {
    std::fprintf(stderr, "talvo: an unexpected failure\n");
  }
  return 1;
}

}  // namespace talvo
