// The board's solid from its design: the outline, the kerfs the templates draw, the markers'
// dots, each checked to leave wood under it; and the JSON the solid's helper reads.
#include "formats/board_solid.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "formats/table_formats.h"
#include "frets/option_names.h"
#include "measure/number_text.h"

namespace talvo {
namespace {

using SolidJsonValue = nlohmann::json;

// An 18-string board of 72 frets, each string's own, has 1,296 slots and takes 5 s; the
// booleans grow faster than the cuts, and 4,320 took three minutes and 1.2 GB.
constexpr std::size_t kMostSolidCuts = 1500;

// A mirror of -1 flips y for a left-handed board and leaves x alone, so distances from the nut
// stay as they are. The flip also reverses the direction in which a closed outline runs.
std::vector<BoardPoint> SolidPointsInMm(const std::vector<BoardPoint>& points, MeasureUnit unit, double mirror) {
  std::vector<BoardPoint> out;
  for (const BoardPoint point : points)
    out.push_back({InMillimetres(point.x, unit), mirror * InMillimetres(point.y, unit)});
  return out;
}

std::string SolidMmText(double millimetres) { return FixedNumber(millimetres, 2) + " mm"; }

// The thinnest the blank stands under an outline, and where.
std::pair<double, BoardPoint> LowestTop(const BoardSolid& solid, const std::vector<BoardPoint>& outline) {
  // Starts from the crown's thickness, so a flat top returns that height with a default point: no
  // outline point is strictly lower.
  std::pair<double, BoardPoint> lowest{solid.thicknessMm, {}};
  for (const BoardPoint point : outline) {
    const double height = TopHeightMm(solid, point);
    if (height < lowest.first) lowest = {height, point};
  }
  return lowest;
}

// Gives the first failure it meets, in the order edges, slots, holes. It needs the thickness,
// radius, end and all the cuts already in the solid, because TopHeightMm reads the first three.
std::optional<Refusal> WoodRefusal(const BoardSolid& solid) {
  const double thinnest = LowestTop(solid, solid.outline).first;
  // A top that just reaches the underside is refused too. With a blank 6 mm thick and a thinnest
  // point of -0.5 mm, the message gives the drop as 6.5 mm.
  if (thinnest <= 0) {
    return Refusal{kThicknessOption, SolidMmText(solid.thicknessMm) +
                                         " leaves no board at its edges, where the radius drops " +
                                         SolidMmText(solid.thicknessMm - thinnest)};
  }
  for (const SolidSlot& slot : solid.slots) {
    // The slot is held against the lowest top along its own outline, not the crown: on a radiused
    // board 6 mm thick whose top falls to 4 mm at the slot's end, a 4 mm slot is refused although
    // the crown has 2 mm to spare.
    const double height = LowestTop(solid, slot.outline).first;
    if (height > slot.depthMm) continue;
    return Refusal{kTangDepthOption, "slots " + SolidMmText(slot.depthMm) + " deep go through the board, " +
                                         SolidMmText(solid.thicknessMm) + " thick at its crown, where the top stands " +
                                         SolidMmText(height) + " high"};
  }
  for (const SolidHole& hole : solid.holes) {
    // Depth equal to the height counts as going through, as it does for slots; the height is taken
    // at the hole's centre.
    if (TopHeightMm(solid, hole.centre) > hole.depthMm) continue;
    return Refusal{kMarkerDepthOption, SolidMmText(hole.depthMm) + " goes through the board, " +
                                           SolidMmText(solid.thicknessMm) + " thick, at the marker " +
                                           SolidMmText(hole.centre.x) + " along"};
  }
  return std::nullopt;
}

}  // namespace

// Refuses a request that lacks strings or a slot width before any geometry is built, then fills
// the solid, and checks the number of cuts and the wood last, when all the cuts are known.
Checked<BoardSolid> BoardSolidOf(const Design& design, const TemplateOptions& drawing, const SolidOptions& options) {
  const WorkshopRequest& request = design.request;
  if (!design.board) {
    return Refusal{kFormatOption, std::string("a solid is a whole board's: give its strings with ") + kStringsOption};
  }
  // The tang's width wins when one is given; the drawing's kerf stands in for it otherwise.
  const Length width = request.board.tang > Length() ? request.board.tang : drawing.kerf;
  // Written as a negation so that a width that is not a number is refused along with zero and
  // below.
  if (!(width.Mm() > 0)) {
    return Refusal{kFormatOption, std::string("a solid's slots need their width: give ") + kTangOption + ", " +
                                      kKerfOption + " or " + kWireFileOption};
  }
  const Fretboard& board = *design.board;
  const MeasureUnit unit = design.Unit();
  const double mirror = drawing.leftHanded ? -1 : 1;
  BoardSolid solid;
  solid.title = "TALVO fretboard: " + RequestTitle(request);
  solid.outline = SolidPointsInMm(board.outline, unit, mirror);
  solid.thicknessMm = options.thickness.Mm();
  solid.radius = request.board.radius;
  solid.endMm = BoardEndMm(design);
  // A tang depth of zero means none was given, and the default slot depth is used. All the slots
  // share this one depth.
  const double depth = (request.board.tangDepth > Length() ? request.board.tangDepth : kSlotDepthUnlessTold).Mm();
  // Tied frets are tied round the neck and their tastini glued on: a tied board has no slots.
  for (std::size_t i = request.board.zeroFret ? 0 : 1; i < board.frets.size() && !request.board.tied; ++i) {
    for (const FretSlot& slot : board.frets[i].slots) {
      // The path is converted and mirrored before it is widened, so the half width is in the same
      // millimetres as the points: a 0.6 mm slot passes 0.3.
      solid.slots.push_back({KerfOutline(SolidPointsInMm(slot.path, unit, mirror), width.Mm() / 2), depth});
    }
  }
  // Only the dots on the face become holes; a marker's side dots are left out of the solid.
  for (const BoardMarker& marker : board.markers) {
    for (const BoardPoint dot : marker.dots) {
      solid.holes.push_back({{InMillimetres(dot.x, unit), mirror * InMillimetres(dot.y, unit)},
                             request.board.markerSize.Mm(),
                             options.markerDepth.Mm()});
    }
  }
  // Slots and holes count together: 1,500 pass and 1,501 are refused. The limit comes before the
  // wood check, so an oversized board is told about its number of cuts first.
  if (const std::size_t cuts = solid.slots.size() + solid.holes.size(); cuts > kMostSolidCuts) {
    return Refusal{kFormatOption, "a solid of " + std::to_string(cuts) + " slots and holes is more than TALVO makes, " +
                                      std::to_string(kMostSolidCuts) + " at most"};
  }
  if (auto refusal = WoodRefusal(solid)) return *refusal;
  return solid;
}

// The result can be zero or negative where the radius drops by the whole thickness or more;
// WoodRefusal relies on that to find a board without edges.
double TopHeightMm(const BoardSolid& solid, BoardPoint at) {
  if (!solid.radius) return solid.thicknessMm;
  return solid.thicknessMm - DropMm(*solid.radius, solid.endMm, at.x, at.y);
}

namespace {

// Each point becomes a pair such as [10.0,-20.0], the order SolidPointsOf reads. Starting from an
// array makes an empty outline [] and not null.
SolidJsonValue SolidPointsJson(const std::vector<BoardPoint>& points) {
  SolidJsonValue out = SolidJsonValue::array();
  for (const BoardPoint point : points) out.push_back({point.x, point.y});
  return out;
}

// at() throws on a missing coordinate, which SolidFromJson turns into a refusal, so this must be
// called inside its try block.
std::vector<BoardPoint> SolidPointsOf(const SolidJsonValue& json) {
  std::vector<BoardPoint> points;
  for (const SolidJsonValue& point : json) points.push_back({point.at(0).get<double>(), point.at(1).get<double>()});
  return points;
}

}  // namespace

std::string SolidJson(const BoardSolid& solid) {
  // Both lists are written even when empty, as for a tied board without markers, because
  // SolidFromJson requires their keys.
  SolidJsonValue json{
      {"title", solid.title}, {"outline", SolidPointsJson(solid.outline)}, {"thickness", solid.thicknessMm},
      {"end", solid.endMm},   {"slots", SolidJsonValue::array()},          {"holes", SolidJsonValue::array()}};
  // The key is left out for a flat top, and its absence is how the reader knows one.
  if (solid.radius) {
    // A single radius is written as two equal values, so it comes back with its end value set.
    json["radius"] = {{"nut", solid.radius->atNut.Mm()},
                      {"end", solid.radius->atEnd.value_or(solid.radius->atNut).Mm()}};
  }
  for (const SolidSlot& slot : solid.slots)
    json["slots"].push_back({{"outline", SolidPointsJson(slot.outline)}, {"depth", slot.depthMm}});
  for (const SolidHole& hole : solid.holes) {
    json["holes"].push_back(
        {{"centre", {hole.centre.x, hole.centre.y}}, {"diameter", hole.diameterMm}, {"depth", hole.depthMm}});
  }
  return json.dump();
}

Checked<BoardSolid> SolidFromJson(std::string_view text) {
  // With exceptions turned off, bad syntax gives a discarded value, tested on the next line, and
  // does not throw.
  const SolidJsonValue json = SolidJsonValue::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return Refusal{"", "the board's solid is not JSON"};
  // A missing key or a value of the wrong type throws from at() or get() and ends in the refusal
  // below; the half-filled solid is dropped.
  try {
    BoardSolid solid;
    solid.title = json.at("title").get<std::string>();
    solid.outline = SolidPointsOf(json.at("outline"));
    solid.thicknessMm = json.at("thickness").get<double>();
    solid.endMm = json.at("end").get<double>();
    if (json.contains("radius")) {
      const SolidJsonValue& radius = json.at("radius");
      // The two radii are read in millimetres, as SolidJson wrote them, and both must be present
      // once the key is.
      solid.radius = BoardRadius{Length::Millimetres(radius.at("nut").get<double>()),
                                 Length::Millimetres(radius.at("end").get<double>())};
    }
    for (const SolidJsonValue& slot : json.at("slots"))
      solid.slots.push_back({SolidPointsOf(slot.at("outline")), slot.at("depth").get<double>()});
    for (const SolidJsonValue& hole : json.at("holes")) {
      const SolidJsonValue& centre = hole.at("centre");
      solid.holes.push_back({{centre.at(0).get<double>(), centre.at(1).get<double>()},
                             hole.at("diameter").get<double>(),
                             hole.at("depth").get<double>()});
    }
    return solid;
  } catch (const SolidJsonValue::exception& error) {
    return Refusal{"", std::string("the board's solid is not complete: ") + error.what()};
  }
}

}  // namespace talvo
