// The workshop command's option values read from their text, each checked once at the
// edge: a value, or the one-line reason it is refused.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "formats/board_solid.h"
#include "formats/gcode.h"
#include "formats/template_drawing.h"
#include "frets/board_check.h"
#include "frets/fret_positions.h"
#include "frets/intonation_check.h"
#include "measure/length_reader.h"

namespace talvo {

Checked<Configuration> ConfigurationOption(std::string_view text);
Checked<MeasureUnit> UnitsOption(std::string_view text);
// "25.5in", "25.5\"", "25-1/2in", "25 1/2in", "64.77cm", "650mm", or a bare number that
// takes the full-screen program's unit rule.
Checked<GivenLength> ScaleOption(std::string_view text);

struct FretCountOption {
  int count = 0;
  DulcimerScale dulcimerScale = DulcimerScale::None;
};
// 12 to 40, or short or long, in the two diatonic configurations, and 1 to kMostBoardFrets
// in the chromatic; none given: 24 frets for the chromatic configuration and the long
// dulcimer scale for the others. The frets a tuning puts at the bridge are refused with
// the design.
Checked<FretCountOption> FretsOption(std::optional<std::string_view> text, Configuration configuration);

// The board beyond its frets: each option's text, or none.
struct BoardTexts {
  std::optional<std::string> spacing;     // equal or proportional
  std::optional<std::string> gauges;      // "0.010in,0.013in,..." bass to treble
  std::optional<std::string> scales;      // "27in,26.5in,..." bass to treble
  std::optional<std::string> overhang;    // "3mm", "4mm,3mm", "nut=3mm,end=5mm", or four
  std::optional<std::string> edgeMargin;  // an outer string's edge to the board's
  std::optional<std::string> boardEnd;    // "6mm", "fret 20", "bridge"
  std::optional<std::string> slotStop;
  std::optional<std::string> tang;
  std::optional<std::string> tangDepth;
  std::optional<std::string> markers;  // "3,5,7,12:2", guitar, dulcimer
  std::optional<std::string> markerSize;
  std::optional<std::string> zeroFret;
  std::optional<std::string> tuning;    // "E2,A2,D3,G3,B3,E4" or "0,5,10,15,19,24"
  std::optional<std::string> fretlets;  // polyline, separate or merge
  std::optional<std::string> mergeCents;
  bool tied = false;                  // each fret straight, with tastini where strings want other notes
  std::optional<std::string> radius;  // "12in", or "10in,16in" at the nut and at the board's end
  std::optional<std::string> fretGauges;
  std::optional<std::string> wireFile;       // a file's name: fret wire by its data sheet
  std::optional<std::string> wire;           // a wire of the file, by its name
  std::optional<std::string> slotClearance;  // "1.4mm,0.6mm": each fret's height, or graded from the first to the last
};

// The files' texts that came with a request, by name: every file the designer's page
// sends (it reads none of the disk), or the texts a design file keeps of the files it names.
struct GivenFiles {
  std::map<std::string, std::string> texts;
  bool readsTheDisk = true;  // a name the texts lack is read from the disk; never for the designer
};

// Intonation: a string set, the action and the setbacks asked for.
struct IntonationTexts {
  std::optional<std::string> stringSet;  // a file's name
  std::optional<std::string> actionNut;
  std::optional<std::string> action12;
  std::optional<std::string> saddleHeight;
  std::optional<std::string> fitFrets;
  bool compensateNut = false;
  bool compensateFrets = false;
  std::optional<std::string> temper;         // a file's name: note,cents or a Scala tuning
  std::optional<std::string> saddleSetback;  // "2mm,4mm": treble, bass
  std::optional<std::string> measured12;     // "+3,+5,...": cents, bass to treble
};

// The whole request from the options' texts: the first refusal names its option.
struct RequestTexts {
  std::optional<std::string> configuration;
  std::optional<std::string> frets;
  std::optional<std::string> scale;  // none: the treble's of --scales
  std::optional<std::string> units;
  std::optional<std::string> divisions;
  std::optional<std::string> period;     // of the divisions: "3/1"
  std::optional<std::string> scala;      // a file's name
  std::optional<std::string> chart;      // a file's name: named frets
  std::optional<std::string> reference;  // the pitch of A4 the notes are named at: "415", "A4=415"
  std::optional<std::string> bassScale;
  std::optional<std::string> perpendicular;
  std::optional<std::string> strings;
  std::optional<std::string> nutWidth;      // the board's width at the nut
  std::optional<std::string> endWidth;      // and at its end
  std::optional<std::string> stringSpread;  // the outer strings' centres at the nut
  std::optional<std::string> bridgeSpacing;
  std::optional<std::string> added;        // "1+,6+,8+"
  std::optional<std::string> labels;       // "half" or "plus"
  std::optional<std::string> temperament;  // --intonation: equal or just
  std::optional<std::string> mode;         // the mode a just diatonic board is tuned for
  BoardTexts board;
  IntonationTexts intonation;
  GivenFiles givenFiles;
};
Checked<WorkshopRequest> RequestOf(const RequestTexts& texts);
// What a user should hear of how his scales were read: a bare number by the full-screen
// program's unit rule, a scale no instrument has.
std::vector<std::string> ScaleWarnings(const RequestTexts& texts, const WorkshopRequest& request);

// The strings and the board's shape (board_options.cpp), applied to a request that has its
// scale, frets and fanning.
std::optional<Refusal> ApplyStrings(const RequestTexts& texts, WorkshopRequest& request,
                                    const std::vector<StringSpec>* stringSet);
std::optional<Refusal> ApplyBoardShape(const BoardTexts& texts, WorkshopRequest& request);
// The fret wire the slots are cut for: the slot's width the tang's and the clearance, its
// depth the tang's and a margin.
std::optional<Refusal> ApplyWire(const RequestTexts& texts, WorkshopRequest& request);
// The board's widths and the strings' spreads, with the margins between them (--edge-margin,
// 3 mm from each outer string's edge by default, or --overhang): at the nut any two of the
// width, the spread and the margins give the third, and the end's width is worked out
// with the board.
std::optional<Refusal> ApplyWidths(const RequestTexts& texts, WorkshopRequest& request);
// The action at the nut and at the saddle (from the action at fret 12 where the saddle's is
// not given), each under a twentieth of the shortest scale.
std::optional<Refusal> ApplyAction(const IntonationTexts& texts, Intonation& intonation, double shortestScaleMm);
// Intonation (intonation_options.cpp), where it is asked for, applied to a request that has its strings.
std::optional<Refusal> ApplyIntonation(const RequestTexts& texts, WorkshopRequest& request,
                                       std::vector<StringSpec> stringSet);

// A file read whole, "-" for standard input, up to its kind's largest: its text, or the
// option's refusal "FILE: what is wrong".
Checked<std::string> WholeFile(const char* option, const std::string& path, std::size_t largest, const char* kind);
// The text of a file an option names, as the request reads it: sent with the request, kept
// by its design or read from the disk; or the option's refusal "FILE: what is wrong".
Checked<std::string> GivenFileOf(const GivenFiles& given, const char* option, const std::string& name,
                                 std::size_t largest);
// A Scala file read whole and checked, "-" for standard input: "FILE:LINE: what is
// wrong" when it is refused.
Checked<ScalaTuning> ScalaFileOption(const std::string& path, const GivenFiles& given = {});
// A chart of named frets read whole and checked: "FILE:LINE: what is wrong".
Checked<FretChart> ChartFileOption(const std::string& path, const GivenFiles& given = {});
// Fret wire read whole and checked: "FILE:LINE: what is wrong".
Checked<std::vector<FretWire>> WireFileOption(const std::string& path, const GivenFiles& given = {});
// The name a file goes by in the output: "standard input" for "-".
std::string ScalaSourceName(const std::string& path);
// A string set read whole and checked, "-" for standard input: "FILE:LINE: what is wrong".
Checked<std::vector<StringSpec>> StringSetFileOption(const std::string& path, const GivenFiles& given = {});

// A temperament by note, "-" for standard input: a Scala tuning where the name ends in
// .scl, else note,cents: "FILE:LINE: what is wrong".
Checked<std::array<double, 12>> TemperamentFileOption(const std::string& path, const GivenFiles& given);

// A measured file's text (read whole by WholeFile) as a board, its bare distances in `unit` where the file gives none,
// or as a tuner's readings on the strings of `pitches` (bass first): "FILE:LINE: what is wrong".
Checked<MeasuredBoard> MeasuredBoardOf(const std::string& path, std::string_view text, std::optional<MeasureUnit> unit);
Checked<std::vector<TunerReading>> TunerReadingsOf(const std::string& path, std::string_view text,
                                                   const std::vector<std::string>& pitches);

// "letter", "a4", "legal" or "a3".
Checked<Paper> PaperOption(std::string_view text);

// A printer's correction: one factor, or two, across and along the paper ("1.02,0.99"),
// each 0.9 to 1.1, as a number or as the division a maker writes ("100/98.2").
Checked<Correction> CorrectionOption(std::string_view text);

// The template's options; every length with its unit. Without --paper, the system's
// paper.
struct TemplateTexts {
  std::optional<std::string> width;
  std::optional<std::string> kerf;
  std::optional<std::string> extend;
  std::optional<std::string> paper;
  std::optional<std::string> correction;
  std::optional<std::string> jig;  // index-strip
  std::optional<std::string> pin;  // the mitre box's pin
  bool cut = false;
  bool leftHanded = false;
  bool onPaper = true;  // a PDF: else the system's paper is not looked up
};
Checked<TemplateOptions> TemplateOptionsOf(const TemplateTexts& texts, const Design& design);

// The board's solid: its thickness and the markers' holes (solid_options.cpp).
struct SolidTexts {
  std::optional<std::string> thickness;
  std::optional<std::string> markerDepth;
};
Checked<SolidOptions> SolidOptionsOf(const SolidTexts& texts);

// A router's program: its options' texts, checked against the board and the template's
// kerf (gcode_options.cpp).
struct GcodeTexts {
  std::optional<std::string> dialect;  // linuxcnc or grbl
  std::optional<std::string> tool;
  std::optional<std::string> feed;  // in the program's unit a minute
  std::optional<std::string> plungeFeed;
  std::optional<std::string> passDepth;
  std::optional<std::string> safeHeight;
  std::optional<std::string> clearance;
  std::optional<std::string> maxTravel;
};
Checked<GcodeOptions> GcodeOptionsOf(const GcodeTexts& texts, const Design& design, const TemplateOptions& drawing);
// The G-code options' own readings, in the board's unit, with no board to cut: what a
// design may keep for a later program.
std::optional<Refusal> GcodeTextsRefusal(const GcodeTexts& texts, MeasureUnit unit);

// The paper the locale's LC_PAPER names (A4 for 210 by 297 mm, and so on); none for the
// C locale or one that names no size of ours.
std::optional<Paper> LocalePaper();
// The paper libpaper names (PAPERSIZE, then /etc/papersize, Debian's way), where it is one
// of ours; and the system's paper: that, else the locale's, else letter.
// An empty PAPERSIZE is passed over, and so is one that names no paper of ours, with a
// warning; an /etc/papersize that is not a plain file is not read.
struct SystemPaperChoice {
  std::optional<Paper> paper;
  std::string warning;  // empty: none
};
SystemPaperChoice LibpaperPaper();
SystemPaperChoice SystemPaper();

}  // namespace talvo
