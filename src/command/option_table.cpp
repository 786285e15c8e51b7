// The one table of the commands' options, and everything made from it.
#include "command/option_table.h"

#include <algorithm>
#include <cctype>

namespace talvo {
namespace {

// Where a row's text or flag is kept, as the table's two accessor columns.
#define TALVO_TEXT(field) [](CommandTexts& texts) -> std::optional<std::string>& { return texts.field; }, nullptr
#define TALVO_FLAG(field) nullptr, [](CommandTexts& texts) -> bool& { return texts.field; }

constexpr const char* kSystemPaper = "the system's: PAPERSIZE, /etc/papersize, the locale, letter";
constexpr std::array<Purpose, 3> kForGcode = {Purpose::Gcode}, kBoard = {Purpose::Board},
                                 kIntonation = {Purpose::Intonation};

const std::array kOptions = {
    OptionRow{kFrets, "--config", "WORD", "diatonic, modified or chromatic (d, m, c)", "chromatic",
              TALVO_TEXT(request.configuration), true},
    OptionRow{kFrets, "--frets", "N", "1 to 240 (12 to 40 on a dulcimer), or short or long for a dulcimer",
              "24, or long", TALVO_TEXT(request.frets), true},
    OptionRow{kFretsAndCheck, "--scale", "LENGTH",
              "the scale length: 25.5in, 25 1/2in, 64.77cm, 650mm or a bare number", nullptr,
              TALVO_TEXT(request.scale)},
    OptionRow{kFrets, "--units", "UNIT", "in, cm or mm", "the scale's own unit", TALVO_TEXT(request.units), true},
    OptionRow{kFrets, "--format", "FORMAT", "text, csv, json, a template: pdf, svg or dxf, or gcode", "text",
              TALVO_TEXT(format), true},
    OptionRow{kFretsAndCheck, "-o,--output", "FILE", "the file to write", "standard output", TALVO_TEXT(output), false,
              true},
    OptionRow{kFrets, "--design", "FILE", "a design file (TOML): its options, under the ones given here", nullptr,
              TALVO_TEXT(design), false, true},
    OptionRow{kFrets, "--save-design", "FILE", "write the request as a design file too", nullptr,
              TALVO_TEXT(saveDesign), false, true},
    OptionRow{kFrets, "--add", "LIST", "added frets of a diatonic board: 1+,6+,8+ (or 6½), a semitone above N", nullptr,
              TALVO_TEXT(request.added)},
    OptionRow{kFrets, "--labels", "WORD", "added frets as half (6½) or plus (6+)", "half", TALVO_TEXT(request.labels),
              true},
    OptionRow{kFrets, "--intonation", "WORD",
              "a diatonic board's frets in equal temperament or 5-limit just intonation", "equal",
              TALVO_TEXT(request.temperament), true},
    OptionRow{kFrets, "--mode", "WORD",
              "the mode a just board is tuned for: ionian, dorian, phrygian, lydian, mixolydian, aeolian or locrian",
              "ionian", TALVO_TEXT(request.mode), true},
    OptionRow{kFrets, "--divisions", "N",
              "5 to 144 equal divisions of the octave, such as 19 or 12.1, or 13/3:1 of a period", "12",
              TALVO_TEXT(request.divisions)},
    OptionRow{kFrets, "--period", "RATIO", "the ratio --divisions divides, such as 3/1", "2/1, the octave",
              TALVO_TEXT(request.period)},
    OptionRow{kFretsAndCheck, "--scala", "FILE", "a Scala .scl file: its tuning in place of the equal divisions",
              nullptr, TALVO_TEXT(request.scala), false, true},
    OptionRow{kFrets, "--bass-scale", "LENGTH", "fanned frets: the bass side's scale, --scale the treble's", nullptr,
              TALVO_TEXT(request.bassScale)},
    OptionRow{kFrets, "--perpendicular", "FRET",
              "fanned: the fret square to the centre line, such as 7 or 7.5, or bridge", "0, the nut",
              TALVO_TEXT(request.perpendicular)},
    OptionRow{kFrets, "--scales", "LIST", "each string's own scale, bass to treble: 27in,26.5in,...,25.5in", nullptr,
              TALVO_TEXT(request.board.scales), false, false, kBoard},
    OptionRow{kFrets, "--strings", "N", "a board with 1 to 18 strings (a fanned one has 6 unless told)", nullptr,
              TALVO_TEXT(request.strings), false, false, kBoard},
    OptionRow{kFrets, "--tuning", "LIST", "each string's open note, bass to treble: E2,A2,D3,... or steps 0,5,10,...",
              nullptr, TALVO_TEXT(request.board.tuning), false, false, kBoard},
    OptionRow{kFrets, "--fretlets", "WORD", "a fret whose strings' points are not in line: polyline, separate or merge",
              "polyline", TALVO_TEXT(request.board.fretlets), true, false, kBoard},
    OptionRow{kFrets, "--merge-cents", "C", "join neighbouring fretlets where every string stays within C cents",
              nullptr, TALVO_TEXT(request.board.mergeCents), false, false, kBoard},
    OptionRow{kFrets, "--nut-width", "LENGTH", "the board's width at the nut, as a 43mm nut is",
              "the spread and the edge margins", TALVO_TEXT(request.nutWidth), false, false, kBoard},
    OptionRow{kFrets, "--end-width", "LENGTH", "the board's width at its end",
              "the strings' spread there and the edge margins", TALVO_TEXT(request.endWidth), false, false, kBoard},
    OptionRow{kFrets, "--string-spread", "LENGTH", "the outer strings' centres apart at the nut",
              "36mm for six strings, 41mm for seven, 31mm for a bass of four, 25mm on a dulcimer (boards of 43, 48, 38 "
              "and 32 mm with the margins)",
              TALVO_TEXT(request.stringSpread), false, false, kBoard},
    OptionRow{kFrets, "--bridge-spacing", "LENGTH", "and at the bridge",
              "52mm for six strings, 63mm for seven, 57mm for a bass of four, 35mm on a dulcimer",
              TALVO_TEXT(request.bridgeSpacing), false, false, kBoard},
    OptionRow{kFrets, "--edge-margin", "LENGTH",
              "each outer string's edge to the board's edge (a string of no given gauge taken as 1 mm across)", "3mm",
              TALVO_TEXT(request.board.edgeMargin), false, false, kBoard},
    OptionRow{kFrets, "--spacing", "WORD", "equal (centres) or proportional (gaps between edges, needs --gauges)",
              nullptr, TALVO_TEXT(request.board.spacing), true, false, kBoard},
    OptionRow{kFrets, "--gauges", "LIST", "the strings' gauges, bass to treble: 0.046in,0.036in,...", nullptr,
              TALVO_TEXT(request.board.gauges), false, false, kBoard},
    OptionRow{kFrets, "--overhang", "LIST",
              "in place of --edge-margin, the board beyond the outer strings' centres: 3mm, bass,treble, nut=A,end=B, "
              "or four",
              nullptr, TALVO_TEXT(request.board.overhang), false, false, kBoard},
    OptionRow{kFrets, "--board-end", "END",
              "a length past the last fret, \"fret N\", or bridge (a template of the whole scale)",
              "6mm, wood enough past the last slot", TALVO_TEXT(request.board.boardEnd), true, false, kBoard},
    OptionRow{kFrets, "--slot-stop", "LENGTH", "the slots stop this short of the edges, for binding", nullptr,
              TALVO_TEXT(request.board.slotStop), false, false, kBoard},
    OptionRow{kFrets, "--tang", "LENGTH", "the fret's tang: the slot's width, such as 0.58mm", nullptr,
              TALVO_TEXT(request.board.tang)},
    OptionRow{kFrets, "--tang-depth", "LENGTH", "and the slot's depth, such as 1.6mm", nullptr,
              TALVO_TEXT(request.board.tangDepth)},
    OptionRow{kFrets, "--markers", "LIST", "position markers: 3,5,7,9,12:2 (:2 a double), guitar or dulcimer", nullptr,
              TALVO_TEXT(request.board.markers), true},
    OptionRow{kFrets, "--marker-size", "LENGTH", "the markers' diameter", "6mm", TALVO_TEXT(request.board.markerSize)},
    OptionRow{kFrets, "--zero-fret", "LENGTH", "a zero fret at the scale's start, the nut this far behind it", nullptr,
              TALVO_TEXT(request.board.zeroFret), false, false, kBoard},
    OptionRow{kFretsAndCheck, "--string-set", "FILE",
              "a string set (CSV: pitch,gauge,core,tension,modulus) to fit the setbacks", nullptr,
              TALVO_TEXT(request.intonation.stringSet), false, true, kIntonation},
    OptionRow{kFretsAndCheck, "--action-nut", "LENGTH", "the strings above the fret tops at the nut", "0.5mm",
              TALVO_TEXT(request.intonation.actionNut), false, false, kIntonation},
    OptionRow{kFretsAndCheck, "--action-12", "LENGTH", "and at fret 12", "2mm", TALVO_TEXT(request.intonation.action12),
              false, false, kIntonation},
    OptionRow{kFretsAndCheck, "--saddle-height", "LENGTH", "or at the saddle, in place of --action-12", nullptr,
              TALVO_TEXT(request.intonation.saddleHeight), false, false, kIntonation},
    OptionRow{kFrets, "--fit-frets", "N", "the setbacks fitted over frets 1 to N", "12",
              TALVO_TEXT(request.intonation.fitFrets), false, false, kIntonation},
    OptionRow{kFrets, "--compensate-nut", nullptr, "fit the nut's compensation too", nullptr,
              TALVO_FLAG(request.intonation.compensateNut), false, false, kIntonation},
    OptionRow{kFrets, "--compensate-frets", nullptr,
              "move each fret on each string to where the string plays its note (needs --string-set)", nullptr,
              TALVO_FLAG(request.intonation.compensateFrets), false, false, kIntonation},
    OptionRow{kFrets, "--temper", "FILE",
              "compensated frets placed for a temperament by note: a CSV of note,cents, or a 12-note Scala file on C",
              nullptr, TALVO_TEXT(request.intonation.temper), false, true, kIntonation},
    OptionRow{kFrets, "--saddle-setback", "LIST", "given setbacks, treble,bass: 2mm,4mm", nullptr,
              TALVO_TEXT(request.intonation.saddleSetback), false, false, kIntonation},
    OptionRow{kFrets, "--measured-12", "LIST", "cents each string is off at fret 12, bass to treble: +3,+5,...",
              nullptr, TALVO_TEXT(request.intonation.measured12), false, false, kIntonation},
    OptionRow{kFrets, "--dialect", "WORD", "G-code for linuxcnc or grbl", "linuxcnc", TALVO_TEXT(gcode.dialect), true,
              false, kForGcode},
    OptionRow{kFrets, "--tool-diameter", "LENGTH", "G-code: the cutter's diameter", "the --tang or the --kerf",
              TALVO_TEXT(gcode.tool), false, false, kForGcode},
    OptionRow{kFrets, "--feed", "N", "G-code: the cutting feed, in mm (or in) a minute", "300 mm",
              TALVO_TEXT(gcode.feed), false, false, kForGcode},
    OptionRow{kFrets, "--plunge-feed", "N", "G-code: the plunging feed", "100 mm a minute",
              TALVO_TEXT(gcode.plungeFeed), false, false, kForGcode},
    OptionRow{kFrets, "--pass-depth", "LENGTH", "G-code: each pass this much deeper", "0.5mm",
              TALVO_TEXT(gcode.passDepth), false, false, kForGcode},
    OptionRow{kFrets, "--safe-height", "LENGTH", "G-code: above the board between slots", "5mm",
              TALVO_TEXT(gcode.safeHeight), false, false, kForGcode},
    OptionRow{kFrets, "--clearance", "LENGTH", "G-code: rapid moves down stop this far above the surface", "1mm",
              TALVO_TEXT(gcode.clearance), false, false, kForGcode},
    OptionRow{kFrets, "--radius", "LIST",
              "G-code: the board's radius, 12in, or compound at the nut and the end: 10in,16in", nullptr,
              TALVO_TEXT(gcode.radius), false, false, kForGcode},
    OptionRow{kFrets, "--max-travel", "LENGTH", "G-code: the machine's X travel: longer boards are cut in jobs",
              nullptr, TALVO_TEXT(gcode.maxTravel), false, false, kForGcode},
    OptionRow{kFrets,
              "--table",
              "WORD",
              "the CSV's table: frets, strings, markers, compensation, cents, fretlets or fret-offsets",
              "frets",
              TALVO_TEXT(table),
              true,
              false,
              {Purpose::CsvTable}},
    OptionRow{kFrets,
              "--width",
              "LENGTH",
              "a template's strip width, such as 60mm or 2.25in",
              "60mm",
              TALVO_TEXT(drawing.width),
              false,
              false,
              {Purpose::Templates}},
    OptionRow{kFrets,
              "--kerf",
              "LENGTH",
              "the saw's kerf, drawn as both edges of every slot: 0.6mm, 0.023in",
              nullptr,
              TALVO_TEXT(drawing.kerf),
              false,
              false,
              {Purpose::Templates}},
    OptionRow{kFrets,
              "--extend",
              "LENGTH",
              "draw every fret line this far past the board's edges, for a mitre box",
              nullptr,
              TALVO_TEXT(drawing.extend),
              false,
              false,
              {Purpose::FretLines}},
    OptionRow{kFrets,
              "--paper",
              "WORD",
              "letter, a4, legal, a3, or board (one page the board's size)",
              kSystemPaper,
              TALVO_TEXT(drawing.paper),
              true,
              false,
              {Purpose::Templates, Purpose::Printing, Purpose::PdfPaper}},
    OptionRow{kFrets,
              "--correction",
              "LIST",
              "scale a PDF or SVG by 0.9 to 1.1, across,along the paper or both: 150/A,150/B from talvo calibrate",
              nullptr,
              TALVO_TEXT(drawing.correction),
              false,
              false,
              {Purpose::Templates, Purpose::Printing}},
    OptionRow{kFrets, "--left-handed", nullptr, "a template mirrored: the bass edge on the right", nullptr,
              TALVO_FLAG(drawing.leftHanded)},
    OptionRow{kFrets,
              "--cut",
              nullptr,
              "an SVG for a laser cutter: the lines only, as hairlines, a colour an operation",
              nullptr,
              TALVO_FLAG(drawing.cut),
              false,
              false,
              {Purpose::SvgStyle}},
    OptionRow{kCalibrate, "--paper", "WORD", "letter, a4, legal or a3", kSystemPaper, TALVO_TEXT(drawing.paper), true},
    OptionRow{kCalibrate, "--correction", "LIST", "draw the page with a correction, to check it: 1.02, or across,along",
              nullptr, TALVO_TEXT(drawing.correction)},
    OptionRow{kCalibrate, "-o,--output", "FILE", "the PDF to write", "standard output", TALVO_TEXT(output), false,
              true},
    OptionRow{kBoth, "--print", nullptr,
              "send the PDF to a CUPS queue, at true size: scaling off, the template's paper", nullptr,
              TALVO_FLAG(print.print)},
    OptionRow{kBoth, "--printer", "NAME", "the queue to print on", "the system's default queue",
              TALVO_TEXT(print.printer)},
    OptionRow{kBoth, "--copies", "N", "1 to 99 copies", "1", TALVO_TEXT(print.copies)},
    OptionRow{kCheck, "--measured", "FILE",
              "the measured board (CSV: fret and from_nut, from_bridge or gap) or a tuner's readings "
              "(string,fret,cents); - for standard input",
              nullptr, TALVO_TEXT(measured), false, true},
    OptionRow{kCheck, "--units", "UNIT", "the unit of distances given as bare numbers: in, cm or mm", nullptr,
              TALVO_TEXT(request.units), true},
    OptionRow{kCheck, "--tolerance", "C", "a fret off by more than C cents is worth moving, 0 to 100", "3",
              TALVO_TEXT(tolerance)},
    OptionRow{kCheck, "--against", "WORD", "a tuner's readings against the open string or its octave harmonic", "open",
              TALVO_TEXT(against), true},
    OptionRow{kCheck, "--format", "FORMAT", "text, csv, json or pdf", "text", TALVO_TEXT(format), true},
    OptionRow{kCheck, "--paper", "WORD", "a PDF report's paper: letter, a4, legal or a3", kSystemPaper,
              TALVO_TEXT(drawing.paper), true},
    OptionRow{kServe, "--port", "N", "the port the designer listens on, 1 to 65535, or 0 for any free one", "8080",
              TALVO_TEXT(port)},
    OptionRow{kServe, "--address", "ADDRESS", "the address it listens on; past loopback any machine may reach it",
              "127.0.0.1", TALVO_TEXT(address)},
};

#undef TALVO_TEXT
#undef TALVO_FLAG

bool Given(const OptionRow& row, CommandTexts& texts) {
  return row.flag ? row.flag(texts) : row.text(texts).has_value();
}

bool HasPurpose(const OptionRow& row, Purpose purpose) {
  return std::find(row.purposes.begin(), row.purposes.end(), purpose) != row.purposes.end();
}

bool AnyGivenOf(CommandTexts texts, Purpose purpose) {
  return std::any_of(kOptions.begin(), kOptions.end(),
                     [&](const OptionRow& row) { return HasPurpose(row, purpose) && Given(row, texts); });
}

// The options given of a purpose, named as a sentence does: "--kerf", "--kerf and --paper",
// "--width, --kerf and --paper"; with the verb and the pronoun that agree with them.
struct GivenNames {
  std::string names;
  int count = 0;
  std::string Are() const { return names + (count == 1 ? " is" : " are"); }
  const char* Them() const { return count == 1 ? "it" : "them"; }
};

// Each purpose, the formats that have no use for an option of it, and what the warning says.
struct PurposeRule {
  Purpose purpose;
  bool (*unusedIn)(OutputFormat format);
  std::string (*warning)(const GivenNames& given, OutputFormat format);
};

std::string Word(OutputFormat format) { return OutputFormatWord(format); }

const std::array<PurposeRule, 7> kPurposes = {{
    {Purpose::Gcode, [](OutputFormat format) { return format != OutputFormat::Gcode; },
     [](const GivenNames& given, OutputFormat format) {
       return given.Are() + " for G-code; a " + Word(format) + " has no use for " + given.Them();
     }},
    {Purpose::CsvTable, [](OutputFormat format) { return format != OutputFormat::Csv; },
     [](const GivenNames& given, OutputFormat format) {
       return given.names + " chooses the CSV's table; a " + Word(format) + " has every table";
     }},
    {Purpose::FretLines, [](OutputFormat format) { return IsTable(format) || format == OutputFormat::Gcode; },
     [](const GivenNames& given, OutputFormat format) {
       return given.names + " draws the fret lines of a template; a " + Word(format) +
              (IsTable(format) ? " table" : "") + " has no use for " + given.Them();
     }},
    {Purpose::Templates, [](OutputFormat format) { return IsTable(format); },
     [](const GivenNames& given, OutputFormat format) {
       return given.Are() + " for templates; a " + Word(format) + " table has no use for " + given.Them();
     }},
    {Purpose::SvgStyle, [](OutputFormat format) { return format != OutputFormat::Svg; },
     [](const GivenNames& given, OutputFormat format) {
       return given.Are() + " a style of the SVG; a " + Word(format) + " has no use for " + given.Them();
     }},
    {Purpose::Printing,
     [](OutputFormat format) { return format == OutputFormat::Dxf || format == OutputFormat::Gcode; },
     [](const GivenNames& given, OutputFormat format) {
       return given.Are() + " for printing; a " + OutputFormatTitle(format) + " is drawn at true size, never scaled";
     }},
    {Purpose::PdfPaper, [](OutputFormat format) { return format == OutputFormat::Svg; },
     [](const GivenNames& given, OutputFormat) {
       return given.Are() + " for the PDF; an SVG is one piece, on no paper";
     }},
}};

}  // namespace

std::span<const OptionRow> OptionTable() { return kOptions; }

namespace {

// Each group by the option it begins with; the board's own options stand on both sides of
// the strings'.
constexpr std::array<OptionGroup, 10> kGroups = {{
    {"--config", "the request", "request", "talvo frets --scale 25.5in --frets 22 --format pdf -o frets.pdf"},
    {"--divisions", "tuning", "tuning", "talvo frets --scale 650mm --divisions 19 --frets 30"},
    {"--bass-scale", "the board", "board", "talvo frets --scale 25.5in --bass-scale 27in --perpendicular 8"},
    {"--strings", "strings", "strings", "talvo frets --scale 25.5in --strings 6 --format svg -o board.svg"},
    {"--overhang", "the board", "board", "talvo frets --scale 25.5in --strings 6 --overhang 3.5mm"},
    {"--markers", "markers", "markers", "talvo frets --scale 25.5in --strings 6 --markers guitar"},
    {"--string-set", "intonation", "intonation",
     "talvo frets --scale 25.5in --string-set examples/strings/light-steel.csv"},
    {"--dialect", "G-code", "gcode", "talvo frets --scale 25.5in --strings 6 --tang 0.5mm --format gcode"},
    {"--table", "tables and templates", "templates", "talvo frets --scale 25.5in --format csv --table frets"},
    {"--print", "printing", "printing", "talvo frets --scale 25.5in --print --printer Office --copies 2"},
}};

}  // namespace

std::span<const OptionGroup> OptionGroups() { return kGroups; }

const OptionGroup& GroupOf(const OptionRow& row) {
  const OptionGroup* group = &kGroups.front();
  for (const OptionRow& each : kOptions) {
    for (const OptionGroup& start : kGroups) group = LongName(each) == start.first ? &start : group;
    if (&each == &row) return *group;
  }
  return *group;
}

std::string LongName(const OptionRow& row) {
  const std::string names = row.names;
  return names.substr(names.rfind(',') + 1);
}

std::string HelpOf(const OptionRow& row) {
  return std::string(row.help) + (row.defaultText != nullptr ? "; default " + std::string(row.defaultText) : "");
}

bool AnyGiven(const RequestTexts& texts, Purpose purpose) {
  CommandTexts whole;
  whole.request = texts;
  return AnyGivenOf(std::move(whole), purpose);
}

CommandTexts WithWordsInLowerCase(CommandTexts texts) {
  for (const OptionRow& row : kOptions) {
    if (!row.words || !row.text(texts)) continue;
    std::string& word = *row.text(texts);
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  }
  return texts;
}

std::vector<std::string> UnusedOptionWarnings(const CommandTexts& texts, OutputFormat format) {
  CommandTexts given = texts;  // the accessors reach into texts they may change
  std::vector<std::string> warnings;
  for (const PurposeRule& rule : kPurposes) {
    if (!rule.unusedIn(format)) continue;
    std::vector<std::string> names;
    for (const OptionRow& row : kOptions) {
      if ((row.commands & kFrets) != 0 && HasPurpose(row, rule.purpose) && Given(row, given))
        names.push_back(LongName(row));
    }
    if (names.empty()) continue;
    GivenNames sentence{{}, static_cast<int>(names.size())};
    for (std::size_t i = 0; i < names.size(); ++i) {
      sentence.names += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    }
    warnings.push_back(rule.warning(sentence, format));
  }
  return warnings;
}

std::vector<const OptionRow*> FuzzedOptions() {
  std::vector<const OptionRow*> rows;
  for (const OptionRow& row : kOptions) {
    if ((row.commands & kFrets) != 0 && !row.file) rows.push_back(&row);
  }
  std::stable_partition(rows.begin(), rows.end(), [](const OptionRow* row) { return LongName(*row) == "--scale"; });
  return rows;
}

}  // namespace talvo
