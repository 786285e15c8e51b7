// A fret template as values: the strip of the board with the nut, the frets and the
// bridge across it, their labels and the title block, in board coordinates. The PDF, SVG
// and DXF writers are thin layers over it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "frets/design.h"

namespace talvo {

enum class Paper { Letter, A4, Legal, A3 };

// A printer's scale in each direction, across and along the paper: what a bar should
// measure over what it measures, as printed.
struct Correction {
  double across = 1;
  double along = 1;
};

// "correction 1.0183", or "correction 1.0183 across, 0.9950 along" where they differ.
std::string CorrectionText(const Correction& correction);

struct TemplateOptions {
  Length stripWidth = 60_mm;  // a guitar neck's width with some to spare
  Length kerf;                // none: the centre lines only
  Length extend;              // every fret line drawn this far past the edges, for a mitre box
  Paper paper = Paper::Letter;
  bool paperOfTheBoard = false;      // one page the board's size, for a plotter or a print shop
  std::string paperWarning;          // how the system's paper was chosen, where a user should hear of it
  Correction correction;             // the printer's, measured on its bars
  bool cut = false;                  // an SVG for a laser: hairlines only, a colour an operation
  bool leftHanded = false;           // a board drawn with its bass edge on the right
  std::optional<Length> indexStrip;  // the slotting jig's index strip for a pin this wide; none: the template
};

enum class Layer { Outline, Frets, Kerf, Labels, Strings, Centre, Markers, Compensation };

// Every layer, as the formats that have layers name and colour them.
struct LayerEntry {
  Layer layer;
  const char* name;
  const char* colour;  // the SVG's cut style: one colour an operation
  int dxfColour;       // AutoCAD's colour index
  int dxfWeight;       // the DXF's line weight, in hundredths of a millimetre: the printed line's
};
inline constexpr std::array<LayerEntry, 8> kLayers = {{{Layer::Outline, "outline", "#000000", 7, 30},
                                                       {Layer::Strings, "strings", "#00a000", 3, 18},
                                                       {Layer::Centre, "centre", "#808080", 8, 13},
                                                       {Layer::Frets, "frets", "#0000ff", 5, 25},
                                                       {Layer::Kerf, "kerf", "#ff0000", 1, 18},
                                                       {Layer::Markers, "markers", "#ff00ff", 6, 18},
                                                       {Layer::Compensation, "compensation", "#ff8000", 30, 18},
                                                       {Layer::Labels, "labels", "#000000", 7, 13}}};
const LayerEntry& LayerEntryOf(Layer layer);

// x runs along the board from the nut (0) to the bridge (the scale length); y runs across
// the strip from 0 to its width, the bass edge at the lower y (mirrored for a left-handed
// board). Lengths are in the output unit.
struct BoardLine {
  double x1, y1, x2, y2;
  double widthMm;  // as printed
  Layer layer;
};

// A line through several points: a fret, the nut or the bridge bent through its strings.
struct BoardPolyline {
  std::vector<BoardPoint> points;
  double widthMm;  // as printed
  Layer layer;
};

// A saw's slot: the kerf's outline, a closed shape of its corners in order: four for a
// straight slot, more around a bent one.
struct BoardSlot {
  std::vector<BoardPoint> corners;
  double widthMm;  // its outline's, as printed
};

struct BoardCircle {
  BoardPoint centre;
  double radius;
  double widthMm;
};

struct BoardText {
  double x, y;  // the start of its baseline; text runs across the board, along +y
  double heightMm;
  std::string text;
};

// A compensated fret as a bending jig wants it, at full size, in millimetres: its path laid
// along the straight line between its ends (x from the bass end, y off the line toward the
// bridge), and where each string crosses it.
struct FretBend {
  std::string label;
  std::vector<BoardPoint> path, strings;
};

// The board on the strip: right-handed, the face of the neck as a maker sees it with the
// nut at the top, so the bass edge is on the left (the lower y); left-handed, mirrored.
struct StripPlacement {
  double centre = 0;
  double mirror = 1;  // 1 right-handed, -1 left-handed
  BoardPoint operator()(BoardPoint point) const { return {point.x, centre + mirror * point.y}; }
};

struct BoardDrawing {
  double start = 0;                             // the least x drawn: 0, or the bass end of a fanned nut
  double length = 0;                            // the greatest x drawn: the scale length, or a fanned bridge's far end
  double width = 0;                             // the strip's width
  double centre = 0;                            // the centre line's y
  StripPlacement placement;                     // a board's points on the strip
  MeasureUnit unit = MeasureUnit::Millimetres;  // the drawing's lengths are in the output unit
  double InMillimetres(double drawn) const { return talvo::InMillimetres(drawn, unit); }
  double InItsUnit(double millimetres) const { return FromMillimetres(millimetres, unit); }
  std::vector<BoardPoint> outline;  // the board's edge, closed, on the outline layer
  double outlineWidthMm = 0.3;      // as printed
  std::vector<BoardLine> lines;
  std::vector<BoardPolyline> polylines;
  std::vector<BoardCircle> markers;  // on the markers layer
  std::vector<BoardSlot> slots;      // on the kerf layer
  std::vector<BoardText> labels;
  std::vector<FretBend> bends;          // compensated frets: a PDF adds them at full size for bending
  std::vector<std::string> titleBlock;  // what every format says; the paper and the correction are the print's
};

// The paper's size in millimetres, portrait.
struct PaperSize {
  double widthMm, heightMm;
};

// Every paper, by its word (as --paper takes it and the title says it) and its size.
struct PaperEntry {
  Paper value;
  const char* word;
  PaperSize size;
};
inline constexpr std::array<PaperEntry, 4> kPapers = {{{Paper::Letter, "letter", {215.9, 279.4}},
                                                       {Paper::A4, "a4", {210, 297}},
                                                       {Paper::Legal, "legal", {215.9, 355.6}},
                                                       {Paper::A3, "a3", {297, 420}}}};
PaperSize PaperSizeOf(Paper paper);
const char* PaperName(Paper paper);

BoardDrawing BoardDrawingOf(const Design& design, const TemplateOptions& options);

// The slotting jig's index strip (index_strip.cpp): a notch at every fret for the mitre
// box's pin, `pin` wide and deep; a fanned board's two scales on its two edges.
BoardDrawing IndexStripOf(const Design& design, const TemplateOptions& options, Length pin);

// A slot's kerf: its outline half the kerf either side of the slot's centre line, measured
// square to each piece of it; closed at its ends.
std::vector<BoardPoint> KerfOutline(const std::vector<BoardPoint>& path, double halfKerf);

// The closest two lines across the board are: the kerf may not be wider.
double SmallestSpacingMm(const std::vector<FretPosition>& positions);

}  // namespace talvo
