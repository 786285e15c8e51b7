// The slotting jig's index strip: a strip fixed to the board's blank, its registration end
// at the nut, with a notch at every fret that the mitre box's pin drops into. One scale's
// notches on one edge; a fanned board's treble scale on that edge and its bass scale on the
// other, each notch's angle beside it for the box's saw.
#include <algorithm>
#include <string>

#include "formats/table_formats.h"
#include "formats/template_drawing.h"

namespace talvo {
namespace {

constexpr double kIndexStripWidthMm = 30;
constexpr double kIndexTwoScalesWidthMm = 60;  // room for the angles between the two rows of notches
constexpr double kIndexPastLastNotchMm = 15;
constexpr double kIndexLabelMm = 2.5;
constexpr double kIndexTextInsetMm = 1;

struct Notch {
  double x;  // from the registration end, in the output unit
  std::string label;
};

// The notches of one edge, from the strip's end, in the order of the frets.
std::vector<Notch> NotchesOf(const Design& design, bool bass) {
  std::vector<Notch> notches;
  for (std::size_t k = 1; k < design.positions.size(); ++k) {
    const FretPosition& position = design.positions[k];
    if (!design.request.fanning) {
      notches.push_back({position.fromNut, position.label});
      continue;
    }
    const FannedEnds& ends = *design.board->frets[k].fanned;
    notches.push_back({bass ? ends.bassFromNut : ends.trebleFromNut,
                       position.label + (bass ? "" : "   angle " + FixedNumber(ends.angleDegrees, 2) + "°")});
  }
  return notches;
}

// Along one edge at `y`, from the strip's `from` end to its `to` end, a notch `depth` deep
// into the strip (toward `inward`) and `pin` wide at each notch.
void AddEdge(std::vector<BoardPoint>& outline, const std::vector<Notch>& notches, double y, double inward, double pin,
             bool forward) {
  std::vector<Notch> ordered = notches;
  if (!forward) std::reverse(ordered.begin(), ordered.end());
  for (const Notch& notch : ordered) {
    const double near = notch.x + (forward ? -pin / 2 : pin / 2), far = notch.x + (forward ? pin / 2 : -pin / 2);
    outline.insert(outline.end(), {{near, y}, {near, y + inward * pin}, {far, y + inward * pin}, {far, y}});
  }
}

}  // namespace

BoardDrawing IndexStripOf(const Design& design, const TemplateOptions& options, Length pin) {
  BoardDrawing drawing;
  drawing.unit = design.Unit();
  const bool twoScales = design.request.fanning.has_value();
  drawing.width = drawing.InItsUnit(twoScales ? kIndexTwoScalesWidthMm : kIndexStripWidthMm);
  drawing.centre = drawing.width / 2;
  const double notch = pin.In(drawing.unit);
  const std::vector<Notch> treble = NotchesOf(design, false);
  const std::vector<Notch> bass = twoScales ? NotchesOf(design, true) : std::vector<Notch>();
  double last = 0;
  for (const auto* edge : {&treble, &bass}) {
    for (const Notch& each : *edge) last = std::max(last, each.x);
  }
  drawing.length = last + drawing.InItsUnit(kIndexPastLastNotchMm);
  // The bass edge (y = 0) from the registration end out, then the treble edge (y = width) back.
  drawing.outline = {{0, 0}};
  AddEdge(drawing.outline, bass, 0, 1, notch, true);
  drawing.outline.insert(drawing.outline.end(), {{drawing.length, 0}, {drawing.length, drawing.width}});
  AddEdge(drawing.outline, treble, drawing.width, -1, notch, false);
  drawing.outline.push_back({0, drawing.width});
  const double inset = drawing.InItsUnit(kIndexTextInsetMm), shift = drawing.InItsUnit(kIndexLabelMm / 2);
  // Each notch's label reads across the strip from inside its edge's: the treble's, with a
  // fanned fret's angle, from the middle; the bass's from beside its notches.
  for (const Notch& each : treble)
    drawing.labels.push_back({each.x + shift, twoScales ? drawing.centre : inset, kIndexLabelMm, each.label});
  for (const Notch& each : bass) drawing.labels.push_back({each.x + shift, notch + inset, kIndexLabelMm, each.label});
  drawing.labels.push_back(
      {drawing.InItsUnit(2 * kIndexLabelMm), inset + (twoScales ? notch : 0), kIndexLabelMm, "nut end"});
  drawing.lines.push_back({0, 0, 0, drawing.width, 0.8, Layer::Frets});
  drawing.titleBlock = {
      "TALVO index strip: " + RequestTitle(design.request),
      "a notch a fret for a " + FixedNumber(pin.Mm(), 3) + " mm pin, the " +
          (twoScales ? "treble scale on the right " + std::string("edge and the bass scale on the left")
                     : std::string("scale on the right edge")) +
          "; the nut at the registration end" +
          (options.correction.across != 1 || options.correction.along != 1 ? ", " + CorrectionText(options.correction)
                                                                           : std::string())};
  return drawing;
}

}  // namespace talvo
