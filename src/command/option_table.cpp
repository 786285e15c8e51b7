// The one table of the commands' options, and everything made from it.
#include "command/option_table.h"

#include <algorithm>
#include <cctype>

namespace talvo {
namespace {

// Where a row's text or flag is kept, as the table's two accessor columns.
#define TALVO_TEXT(field) .text = [](CommandTexts& texts) -> std::optional<std::string>& { return texts.field; }
#define TALVO_FLAG(field) .flag = [](CommandTexts& texts) -> bool& { return texts.field; }

constexpr const char* kSystemPaper = "the system's: PAPERSIZE, /etc/papersize, the locale, letter";
constexpr std::array<Purpose, 3> kForGcode = {Purpose::Gcode}, kBoard = {Purpose::Board},
                                 kIntonation = {Purpose::Intonation};

const std::array kOptions = {
    OptionRow{.commands = kFrets,
              .names = "--config",
              .label = "Configuration",
              .typeName = "WORD",
              .help = "diatonic, modified or chromatic (d, m, c)",
              .defaultText = "chromatic",
              TALVO_TEXT(request.configuration),
              .words = true,
              .choices = "chromatic diatonic modified"},
    OptionRow{.commands = kFrets,
              .names = "--frets",
              .label = "Frets",
              .typeName = "N",
              .help = "1 to 240 (12 to 40 on a dulcimer), or short or long for a dulcimer",
              .defaultText = "24, or long",
              TALVO_TEXT(request.frets),
              .words = true,
              .choices = "short long"},
    OptionRow{.commands = kFretsAndCheck,
              .names = "--scale",
              .label = "Scale length",
              .typeName = "LENGTH",
              .help = "the scale length: 25.5in, 25 1/2in, 64.77cm, 650mm or a bare number",
              TALVO_TEXT(request.scale)},
    OptionRow{.commands = kFrets,
              .names = "--units",
              .label = "Units",
              .typeName = "UNIT",
              .help = "in, cm or mm",
              .defaultText = "the scale's own unit",
              TALVO_TEXT(request.units),
              .words = true,
              .choices = "in cm mm"},
    OptionRow{.commands = kFrets,
              .names = "--format",
              .typeName = "FORMAT",
              .help = "text, csv, json, a template: pdf, svg or dxf, or gcode",
              .defaultText = "text",
              TALVO_TEXT(format),
              .words = true},
    OptionRow{.commands = kFretsAndCheck,
              .names = "-o,--output",
              .typeName = "FILE",
              .help = "the file to write",
              .defaultText = "standard output",
              TALVO_TEXT(output),
              .file = true},
    OptionRow{.commands = kFrets,
              .names = "--design",
              .typeName = "FILE",
              .help = "a design file (TOML): its options, under the ones given here",
              TALVO_TEXT(design),
              .file = true},
    OptionRow{.commands = kFrets,
              .names = "--save-design",
              .typeName = "FILE",
              .help = "write the request as a design file too",
              TALVO_TEXT(saveDesign),
              .file = true},
    OptionRow{.commands = kFrets,
              .names = "--add",
              .label = "Added frets",
              .typeName = "LIST",
              .help = "added frets of a diatonic board: 1+,6+,8+ (or 6½), a semitone above N",
              TALVO_TEXT(request.added),
              .appliesWith = "config=diatonic modified"},
    OptionRow{.commands = kFrets,
              .names = "--labels",
              .label = "Added frets named",
              .typeName = "WORD",
              .help = "added frets as half (6½) or plus (6+)",
              .defaultText = "half",
              TALVO_TEXT(request.labels),
              .words = true,
              .choices = "half plus",
              .appliesWith = "config=diatonic modified"},
    OptionRow{.commands = kFrets,
              .names = "--intonation",
              .label = "Intonation",
              .typeName = "WORD",
              .help = "a diatonic board's frets in equal temperament or 5-limit just intonation",
              .defaultText = "equal",
              TALVO_TEXT(request.temperament),
              .words = true,
              .choices = "equal just",
              .appliesWith = "config=diatonic modified"},
    OptionRow{
        .commands = kFrets,
        .names = "--mode",
        .label = "Mode",
        .typeName = "WORD",
        .help = "the mode a just board is tuned for: ionian, dorian, phrygian, lydian, mixolydian, aeolian or locrian",
        .defaultText = "ionian",
        TALVO_TEXT(request.mode),
        .words = true,
        .choices = "ionian dorian phrygian lydian mixolydian aeolian locrian",
        .appliesWith = "intonation=just"},
    OptionRow{.commands = kFrets,
              .names = "--divisions",
              .label = "Divisions of the octave",
              .typeName = "N",
              .help = "5 to 144 equal divisions of the octave, such as 19 or 12.1, or 13/3:1 of a period",
              .defaultText = "12",
              TALVO_TEXT(request.divisions)},
    OptionRow{.commands = kFrets,
              .names = "--period",
              .label = "Period",
              .typeName = "RATIO",
              .help = "the ratio --divisions divides, such as 3/1",
              .defaultText = "2/1, the octave",
              TALVO_TEXT(request.period),
              .appliesWith = "divisions"},
    OptionRow{.commands = kFretsAndCheck,
              .names = "--scala",
              .label = "Scala file",
              .typeName = "FILE",
              .help = "a Scala .scl file: its tuning in place of the equal divisions",
              TALVO_TEXT(request.scala),
              .file = true},
    OptionRow{.commands = kFrets,
              .names = "--bass-scale",
              .label = "Bass scale length",
              .typeName = "LENGTH",
              .help = "fanned frets: the bass side's scale, --scale the treble's",
              TALVO_TEXT(request.bassScale)},
    OptionRow{.commands = kFrets,
              .names = "--perpendicular",
              .label = "Neutral fret",
              .typeName = "FRET",
              .help = "fanned: the fret square to the centre line, such as 7 or 7.5, or bridge",
              .defaultText = "0, the nut",
              TALVO_TEXT(request.perpendicular),
              .appliesWith = "bass-scale"},
    OptionRow{.commands = kFrets,
              .names = "--scales",
              .label = "Each string's scale",
              .typeName = "LIST",
              .help = "each string's own scale, bass to treble: 27in,26.5in,...,25.5in",
              TALVO_TEXT(request.board.scales),
              .purposes = kBoard},
    OptionRow{.commands = kFrets,
              .names = "--strings",
              .label = "Strings",
              .typeName = "N",
              .help = "a board with 1 to 18 strings (a fanned one has 6 unless told)",
              TALVO_TEXT(request.strings),
              .purposes = kBoard},
    OptionRow{.commands = kFrets,
              .names = "--tuning",
              .label = "Tuning",
              .typeName = "LIST",
              .help = "each string's open note, bass to treble: E2,A2,D3,... or steps 0,5,10,...",
              TALVO_TEXT(request.board.tuning),
              .purposes = kBoard},
    OptionRow{.commands = kFrets,
              .names = "--fretlets",
              .label = "Fretlets",
              .typeName = "WORD",
              .help = "a fret whose strings' points are not in line: polyline, separate or merge",
              .defaultText = "polyline",
              TALVO_TEXT(request.board.fretlets),
              .words = true,
              .purposes = kBoard,
              .choices = "polyline separate merge"},
    OptionRow{.commands = kFrets,
              .names = "--merge-cents",
              .label = "Merge fretlets within",
              .typeName = "C",
              .help = "join neighbouring fretlets where every string stays within C cents",
              TALVO_TEXT(request.board.mergeCents),
              .purposes = kBoard,
              .appliesWith = "fretlets=merge"},
    OptionRow{.commands = kFrets,
              .names = "--nut-width",
              .label = "Nut width",
              .typeName = "LENGTH",
              .help = "the board's width at the nut, as a 43mm nut is",
              .defaultText = "the spread and the edge margins",
              TALVO_TEXT(request.nutWidth),
              .purposes = kBoard},
    OptionRow{.commands = kFrets,
              .names = "--end-width",
              .label = "Width at the end",
              .typeName = "LENGTH",
              .help = "the board's width at its end",
              .defaultText = "the strings' spread there and the edge margins",
              TALVO_TEXT(request.endWidth),
              .purposes = kBoard},
    OptionRow{
        .commands = kFrets,
        .names = "--string-spread",
        .label = "String spacing at the nut",
        .typeName = "LENGTH",
        .help = "the outer strings' centres apart at the nut",
        .defaultText =
            "36mm for six strings, 41mm for seven, 31mm for a bass of four, 25mm on a dulcimer (boards of 43, 48, 38 "
            "and 32 mm with the margins)",
        TALVO_TEXT(request.stringSpread),
        .purposes = kBoard},
    OptionRow{.commands = kFrets,
              .names = "--bridge-spacing",
              .label = "String spacing at the bridge",
              .typeName = "LENGTH",
              .help = "and at the bridge",
              .defaultText = "52mm for six strings, 63mm for seven, 57mm for a bass of four, 35mm on a dulcimer",
              TALVO_TEXT(request.bridgeSpacing),
              .purposes = kBoard},
    OptionRow{.commands = kFrets,
              .names = "--edge-margin",
              .label = "Edge margin, string to edge",
              .typeName = "LENGTH",
              .help = "each outer string's edge to the board's edge (a string of no given gauge taken as 1 mm across)",
              .defaultText = "3mm",
              TALVO_TEXT(request.board.edgeMargin),
              .purposes = kBoard},
    OptionRow{.commands = kFrets,
              .names = "--spacing",
              .label = "String spacing by",
              .typeName = "WORD",
              .help = "equal (centres) or proportional (gaps between edges, needs --gauges)",
              TALVO_TEXT(request.board.spacing),
              .words = true,
              .purposes = kBoard,
              .choices = "equal proportional"},
    OptionRow{.commands = kFrets,
              .names = "--gauges",
              .label = "Gauges",
              .typeName = "LIST",
              .help = "the strings' gauges, bass to treble: 0.046in,0.036in,...",
              TALVO_TEXT(request.board.gauges),
              .purposes = kBoard},
    OptionRow{
        .commands = kFrets,
        .names = "--overhang",
        .label = "Overhang",
        .typeName = "LIST",
        .help =
            "in place of --edge-margin, the board beyond the outer strings' centres: 3mm, bass,treble, nut=A,end=B, "
            "or four",
        TALVO_TEXT(request.board.overhang),
        .purposes = kBoard},
    OptionRow{.commands = kFrets,
              .names = "--board-end",
              .label = "Board end",
              .typeName = "END",
              .help = "a length past the last fret, \"fret N\", or bridge (a template of the whole scale)",
              .defaultText = "6mm, wood enough past the last slot",
              TALVO_TEXT(request.board.boardEnd),
              .words = true,
              .purposes = kBoard,
              .choices = "bridge"},
    OptionRow{.commands = kFrets,
              .names = "--slot-stop",
              .label = "Slots stop short of the edges",
              .typeName = "LENGTH",
              .help = "the slots stop this short of the edges, for binding",
              TALVO_TEXT(request.board.slotStop),
              .purposes = kBoard},
    OptionRow{.commands = kFrets,
              .names = "--tang",
              .label = "Slot width (tang)",
              .typeName = "LENGTH",
              .help = "the fret's tang: the slot's width, such as 0.58mm",
              TALVO_TEXT(request.board.tang)},
    OptionRow{.commands = kFrets,
              .names = "--tang-depth",
              .label = "Slot depth",
              .typeName = "LENGTH",
              .help = "and the slot's depth, such as 1.6mm",
              TALVO_TEXT(request.board.tangDepth)},
    OptionRow{.commands = kFrets,
              .names = "--markers",
              .label = "Position markers",
              .typeName = "LIST",
              .help = "position markers: 3,5,7,9,12:2 (:2 a double), guitar or dulcimer",
              TALVO_TEXT(request.board.markers),
              .words = true,
              .choices = "guitar dulcimer"},
    OptionRow{.commands = kFrets,
              .names = "--marker-size",
              .label = "Marker diameter",
              .typeName = "LENGTH",
              .help = "the markers' diameter",
              .defaultText = "6mm",
              TALVO_TEXT(request.board.markerSize),
              .appliesWith = "markers"},
    OptionRow{.commands = kFrets,
              .names = "--zero-fret",
              .label = "Zero fret",
              .typeName = "LENGTH",
              .help = "a zero fret at the scale's start, the nut this far behind it",
              TALVO_TEXT(request.board.zeroFret),
              .purposes = kBoard},
    OptionRow{.commands = kFretsAndCheck,
              .names = "--string-set",
              .label = "String set",
              .typeName = "FILE",
              .help = "a string set (CSV: pitch,gauge,core,tension,modulus) to fit the setbacks",
              TALVO_TEXT(request.intonation.stringSet),
              .file = true,
              .purposes = kIntonation},
    OptionRow{.commands = kFretsAndCheck,
              .names = "--action-nut",
              .label = "Action at the nut",
              .typeName = "LENGTH",
              .help = "the strings above the fret tops at the nut",
              .defaultText = "0.5mm",
              TALVO_TEXT(request.intonation.actionNut),
              .purposes = kIntonation,
              .appliesWith = "string-set"},
    OptionRow{.commands = kFretsAndCheck,
              .names = "--action-12",
              .label = "Action at fret 12",
              .typeName = "LENGTH",
              .help = "and at fret 12",
              .defaultText = "2mm",
              TALVO_TEXT(request.intonation.action12),
              .purposes = kIntonation,
              .appliesWith = "string-set"},
    OptionRow{.commands = kFretsAndCheck,
              .names = "--saddle-height",
              .label = "Action at the saddle",
              .typeName = "LENGTH",
              .help = "or at the saddle, in place of --action-12",
              TALVO_TEXT(request.intonation.saddleHeight),
              .purposes = kIntonation,
              .appliesWith = "string-set"},
    OptionRow{.commands = kFrets,
              .names = "--fit-frets",
              .label = "Fit over frets",
              .typeName = "N",
              .help = "the setbacks fitted over frets 1 to N",
              .defaultText = "12",
              TALVO_TEXT(request.intonation.fitFrets),
              .purposes = kIntonation,
              .appliesWith = "string-set"},
    OptionRow{.commands = kFrets,
              .names = "--compensate-nut",
              .label = "Compensate the nut",
              .help = "fit the nut's compensation too",
              TALVO_FLAG(request.intonation.compensateNut),
              .purposes = kIntonation,
              .appliesWith = "string-set"},
    OptionRow{.commands = kFrets,
              .names = "--compensate-frets",
              .label = "Compensate each fret",
              .help = "move each fret on each string to where the string plays its note (needs --string-set)",
              TALVO_FLAG(request.intonation.compensateFrets),
              .purposes = kIntonation,
              .appliesWith = "string-set"},
    OptionRow{
        .commands = kFrets,
        .names = "--temper",
        .label = "Temperament",
        .typeName = "FILE",
        .help = "compensated frets placed for a temperament by note: a CSV of note,cents, or a 12-note Scala file on C",
        TALVO_TEXT(request.intonation.temper),
        .file = true,
        .purposes = kIntonation,
        .appliesWith = "compensate-frets"},
    OptionRow{.commands = kFrets,
              .names = "--saddle-setback",
              .label = "Saddle setback",
              .typeName = "LIST",
              .help = "given setbacks, treble,bass: 2mm,4mm",
              TALVO_TEXT(request.intonation.saddleSetback),
              .purposes = kIntonation},
    OptionRow{.commands = kFrets,
              .names = "--measured-12",
              .label = "Cents off at fret 12",
              .typeName = "LIST",
              .help = "cents each string is off at fret 12, bass to treble: +3,+5,...",
              TALVO_TEXT(request.intonation.measured12),
              .purposes = kIntonation},
    OptionRow{.commands = kFrets,
              .names = "--dialect",
              .label = "Controller",
              .typeName = "WORD",
              .help = "G-code for linuxcnc or grbl",
              .defaultText = "linuxcnc",
              TALVO_TEXT(gcode.dialect),
              .words = true,
              .purposes = kForGcode,
              .choices = "linuxcnc grbl"},
    OptionRow{.commands = kFrets,
              .names = "--tool-diameter",
              .label = "Cutter diameter",
              .typeName = "LENGTH",
              .help = "G-code: the cutter's diameter",
              .defaultText = "the --tang or the --kerf",
              TALVO_TEXT(gcode.tool),
              .purposes = kForGcode},
    OptionRow{.commands = kFrets,
              .names = "--feed",
              .label = "Feed rate",
              .typeName = "N",
              .help = "G-code: the cutting feed, in mm (or in) a minute",
              .defaultText = "300 mm",
              TALVO_TEXT(gcode.feed),
              .purposes = kForGcode},
    OptionRow{.commands = kFrets,
              .names = "--plunge-feed",
              .label = "Plunge rate",
              .typeName = "N",
              .help = "G-code: the plunging feed",
              .defaultText = "100 mm a minute",
              TALVO_TEXT(gcode.plungeFeed),
              .purposes = kForGcode},
    OptionRow{.commands = kFrets,
              .names = "--pass-depth",
              .label = "Depth per pass",
              .typeName = "LENGTH",
              .help = "G-code: each pass this much deeper",
              .defaultText = "0.5mm",
              TALVO_TEXT(gcode.passDepth),
              .purposes = kForGcode},
    OptionRow{.commands = kFrets,
              .names = "--safe-height",
              .label = "Safe height",
              .typeName = "LENGTH",
              .help = "G-code: above the board between slots",
              .defaultText = "5mm",
              TALVO_TEXT(gcode.safeHeight),
              .purposes = kForGcode},
    OptionRow{.commands = kFrets,
              .names = "--clearance",
              .label = "Rapid clearance",
              .typeName = "LENGTH",
              .help = "G-code: rapid moves down stop this far above the surface",
              .defaultText = "1mm",
              TALVO_TEXT(gcode.clearance),
              .purposes = kForGcode},
    OptionRow{.commands = kFrets,
              .names = "--radius",
              .label = "Fingerboard radius",
              .typeName = "LIST",
              .help = "G-code: the board's radius, 12in, or compound at the nut and the end: 10in,16in",
              TALVO_TEXT(gcode.radius),
              .purposes = kForGcode},
    OptionRow{.commands = kFrets,
              .names = "--max-travel",
              .label = "Machine travel",
              .typeName = "LENGTH",
              .help = "G-code: the machine's X travel: longer boards are cut in jobs",
              TALVO_TEXT(gcode.maxTravel),
              .purposes = kForGcode},
    OptionRow{.commands = kFrets,
              .names = "--table",
              .label = "CSV table",
              .typeName = "WORD",
              .help = "the CSV's table: frets, strings, markers, compensation, cents, fretlets or fret-offsets",
              .defaultText = "frets",
              TALVO_TEXT(table),
              .words = true,
              .purposes = {Purpose::CsvTable},
              .choices = "frets strings markers compensation cents fretlets fret-offsets"},
    OptionRow{.commands = kFrets,
              .names = "--width",
              .label = "Template width",
              .typeName = "LENGTH",
              .help = "a template's strip width, such as 60mm or 2.25in",
              .defaultText = "60mm",
              TALVO_TEXT(drawing.width),
              .purposes = {Purpose::Templates}},
    OptionRow{.commands = kFrets,
              .names = "--kerf",
              .label = "Saw kerf",
              .typeName = "LENGTH",
              .help = "the saw's kerf, drawn as both edges of every slot: 0.6mm, 0.023in",
              TALVO_TEXT(drawing.kerf),
              .purposes = {Purpose::Templates}},
    OptionRow{.commands = kFrets,
              .names = "--extend",
              .label = "Extend fret lines",
              .typeName = "LENGTH",
              .help = "draw every fret line this far past the board's edges, for a mitre box",
              TALVO_TEXT(drawing.extend),
              .purposes = {Purpose::FretLines}},
    OptionRow{.commands = kFrets,
              .names = "--paper",
              .label = "Paper",
              .typeName = "WORD",
              .help = "letter, a4, legal, a3, or board (one page the board's size)",
              .defaultText = kSystemPaper,
              TALVO_TEXT(drawing.paper),
              .words = true,
              .purposes = {Purpose::Templates, Purpose::Printing, Purpose::PdfPaper},
              .choices = "letter a4 legal a3 board"},
    OptionRow{
        .commands = kFrets,
        .names = "--correction",
        .label = "Printer correction",
        .typeName = "LIST",
        .help = "scale a PDF or SVG by 0.9 to 1.1, across,along the paper or both: 150/A,150/B from talvo calibrate",
        TALVO_TEXT(drawing.correction),
        .purposes = {Purpose::Templates, Purpose::Printing}},
    OptionRow{.commands = kFrets,
              .names = "--left-handed",
              .label = "Left-handed",
              .help = "a template mirrored: the bass edge on the right",
              TALVO_FLAG(drawing.leftHanded)},
    OptionRow{.commands = kFrets,
              .names = "--cut",
              .label = "For a laser cutter",
              .help = "an SVG for a laser cutter: the lines only, as hairlines, a colour an operation",
              TALVO_FLAG(drawing.cut),
              .purposes = {Purpose::SvgStyle}},
    OptionRow{.commands = kCalibrate,
              .names = "--paper",
              .typeName = "WORD",
              .help = "letter, a4, legal or a3",
              .defaultText = kSystemPaper,
              TALVO_TEXT(drawing.paper),
              .words = true},
    OptionRow{.commands = kCalibrate,
              .names = "--correction",
              .typeName = "LIST",
              .help = "draw the page with a correction, to check it: 1.02, or across,along",
              TALVO_TEXT(drawing.correction)},
    OptionRow{.commands = kCalibrate,
              .names = "-o,--output",
              .typeName = "FILE",
              .help = "the PDF to write",
              .defaultText = "standard output",
              TALVO_TEXT(output),
              .file = true},
    OptionRow{.commands = kBoth,
              .names = "--print",
              .help = "send the PDF to a CUPS queue, at true size: scaling off, the template's paper",
              TALVO_FLAG(print.print)},
    OptionRow{.commands = kBoth,
              .names = "--printer",
              .typeName = "NAME",
              .help = "the queue to print on",
              .defaultText = "the system's default queue",
              TALVO_TEXT(print.printer)},
    OptionRow{.commands = kBoth,
              .names = "--copies",
              .typeName = "N",
              .help = "1 to 99 copies",
              .defaultText = "1",
              TALVO_TEXT(print.copies)},
    OptionRow{.commands = kCheck,
              .names = "--measured",
              .typeName = "FILE",
              .help = "the measured board (CSV: fret and from_nut, from_bridge or gap) or a tuner's readings "
                      "(string,fret,cents); - for standard input",
              TALVO_TEXT(measured),
              .file = true},
    OptionRow{.commands = kCheck,
              .names = "--units",
              .typeName = "UNIT",
              .help = "the unit of distances given as bare numbers: in, cm or mm",
              TALVO_TEXT(request.units),
              .words = true},
    OptionRow{.commands = kCheck,
              .names = "--tolerance",
              .typeName = "C",
              .help = "a fret off by more than C cents is worth moving, 0 to 100",
              .defaultText = "3",
              TALVO_TEXT(tolerance)},
    OptionRow{.commands = kCheck,
              .names = "--against",
              .typeName = "WORD",
              .help = "a tuner's readings against the open string or its octave harmonic",
              .defaultText = "open",
              TALVO_TEXT(against),
              .words = true},
    OptionRow{.commands = kCheck,
              .names = "--format",
              .typeName = "FORMAT",
              .help = "text, csv, json or pdf",
              .defaultText = "text",
              TALVO_TEXT(format),
              .words = true},
    OptionRow{.commands = kCheck,
              .names = "--paper",
              .typeName = "WORD",
              .help = "a PDF report's paper: letter, a4, legal or a3",
              .defaultText = kSystemPaper,
              TALVO_TEXT(drawing.paper),
              .words = true},
    OptionRow{.commands = kServe,
              .names = "--port",
              .typeName = "N",
              .help = "the port the designer listens on, 1 to 65535, or 0 for any free one",
              .defaultText = "8080",
              TALVO_TEXT(port)},
    OptionRow{.commands = kServe,
              .names = "--address",
              .typeName = "ADDRESS",
              .help = "the address it listens on; past loopback any machine may reach it",
              .defaultText = "127.0.0.1",
              TALVO_TEXT(address)},
    OptionRow{.commands = kServe,
              .names = "--idle-timeout",
              .typeName = "SECONDS",
              .help = "how long a connection waits for its next request, 1 to 600",
              .defaultText = "5",
              TALVO_TEXT(idleTimeout)},
    OptionRow{.commands = kServe,
              .names = "--request-timeout",
              .typeName = "SECONDS",
              .help = "how long a request's bytes have to come whole, and apart, its answer to be written, 1 to 600",
              .defaultText = "10",
              TALVO_TEXT(requestTimeout)},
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
