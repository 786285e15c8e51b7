// The designer's board view from the template's drawing and the design it was drawn from.
#include "formats/board_view.h"

#include <algorithm>

#include "formats/table_formats.h"
#include "frets/compensation.h"
#include "frets/string_set.h"

namespace talvo {
namespace {

using Json = nlohmann::ordered_json;

// Each point becomes a two-number array, x then y. Starting from an array rather than a null value
// means that no points give [], so the page can always loop over the result.
Json PointsJson(const std::vector<BoardPoint>& points) {
  Json json = Json::array();
  for (const BoardPoint point : points) json.push_back({point.x, point.y});
  return json;
}

// Lengths as the tables give them: the request's unit, its decimals.
struct LengthWords {
  int decimals;
  std::string unit;
  // Nothing is converted here: a length must already be in the design's unit, and only the
  // decimals and the symbol are added.
  std::string operator()(double length) const { return FixedNumber(length, decimals) + " " + unit; }
};

// The braces make a JSON object because each inner pair opens with a string key. All four kinds,
// fret, string, marker and saddle, share this one shape.
Json Item(const char* kind, const std::string& label, const std::vector<BoardPoint>& points,
          const std::vector<std::string>& lines) {
  return {{"kind", kind}, {"label", label}, {"points", PointsJson(points)}, {"lines", lines}};
}

// The side is a direction, not a place: {0, -1} sets the dimension off toward smaller y from the
// two points it measures. The points themselves are already in the drawing's coordinates.
Json Dimension(BoardPoint from, BoardPoint to, BoardPoint side, int level, const std::string& text) {
  return {
      {"from", {from.x, from.y}}, {"to", {to.x, to.y}}, {"side", {side.x, side.y}}, {"level", level}, {"text", text}};
}

// "fret 5", or with a chart's name "fret 5 Hicâz".
std::string FretName(const FretPosition& position) {
  return "fret " + position.label + (position.name.empty() ? "" : " " + position.name);
}

std::string FretWords(const FretPosition& position, const LengthWords& length) {
  // The nut's distance from itself would say nothing, so only the bridge is given. Both tests are
  // needed: a position at fret 0 under another label still gets both distances.
  if (position.fret == 0 && position.label == "nut")
    return "the nut: " + length(position.fromBridge) + " from the bridge";
  return FretName(position) + ": " + length(position.fromNut) + " from the nut, " + length(position.fromBridge) +
         " from the bridge";
}

// Each string by its number and, where a string set gives it, its note: "6 E2".
std::string StringName(const Design& design, std::size_t string) {
  const std::size_t count = design.board->strings.scales.size();
  const std::vector<StringSpec>* set = design.request.intonation ? &design.request.intonation->strings : nullptr;
  // The notes are used only when the set has one string for each scale on the board; with any
  // other count the index below could miss its string or run past the end.
  const bool noted = set != nullptr && set->size() == count;
  return std::to_string(PlayersNumber(string, count)) + (noted ? " " + (*set)[string].pitch : "");
}

// A fret on a board: its distances, and each string's own where they are not one figure.
Json BoardFretItem(const Design& design, const BoardDrawing& drawing, std::size_t k, const LengthWords& length) {
  // One k indexes the positions, the board's frets and each string's ratios, so the three must
  // keep the same order and length.
  const FretPosition& position = design.positions[k];
  const BoardFret& fret = design.board->frets[k];
  const StringGeometry& strings = design.board->strings;
  std::vector<std::string> lines;
  // The nut is tested before the fan, so on a fanned board it still reads as the nut and not as a
  // fret with treble and bass distances.
  if (position.label == "nut") {
    lines.push_back(FretWords(position, length));
  } else if (fret.fanned) {
    lines.push_back(FretName(position) + ": treble " + length(fret.fanned->trebleFromNut) + ", bass " +
                    length(fret.fanned->bassFromNut) + " from the nut");
  } else {
    lines.push_back(FretWords(position, length));
  }
  // On a straight, unfanned fret the one line above serves for the whole fret; a fanned or bent
  // one crosses each string at its own distance.
  if (fret.fanned || !fret.line.straight) {
    for (std::size_t i = 0; i < strings.scales.size(); ++i) {
      // The ratio is open length over stopped length. A 640 scale with a ratio of 2 leaves 320
      // from the bridge, and so 320 from that string's nut.
      const double fromBridge = strings.scales[i] / strings.fretRatios[i][k];
      lines.push_back("string " + StringName(design, i) + ": " + length(strings.scales[i] - fromBridge) +
                      " from its nut, " + length(fromBridge) + " from its bridge");
    }
  }
  std::vector<BoardPoint> path;
  // The fret's path is in the board's own coordinates; the placement carries each point into the
  // drawing's, where the outline and the paths lie.
  for (const BoardPoint point : fret.line.Path()) path.push_back(drawing.placement(point));
  return Item("fret", position.label, path, lines);
}

// Appends to the caller's array in a fixed order: frets, strings, markers, then the saddle.
// Lengths in the words come from the board itself, while points go through the placement.
void AddBoardItems(Json& items, const Design& design, const BoardDrawing& drawing, const LengthWords& length) {
  const Fretboard& board = *design.board;
  const StripPlacement& placed = drawing.placement;
  for (std::size_t k = 0; k < design.positions.size(); ++k) items.push_back(BoardFretItem(design, drawing, k, length));
  for (std::size_t i = 0; i < board.strings.scales.size(); ++i) {
    std::string words = "string " + StringName(design, i) + ": scale " + length(board.strings.scales[i]);
    // Gauges are optional as a whole: either there are none or there is one for each string, since
    // they are read by the string's index.
    if (!board.strings.gauges.empty()) words += ", gauge " + length(board.strings.gauges[i]);
    items.push_back(Item("string", StringName(design, i),
                         {placed(board.nut.onStrings[i]), placed(board.strings.bridge[i])}, {words}));
  }
  for (const BoardMarker& marker : board.markers) {
    std::vector<BoardPoint> dots;
    for (const BoardPoint dot : marker.dots) dots.push_back(placed(dot));
    // A marker without dots has no place to show, and the words below read its first dot.
    if (dots.empty()) continue;
    // The distance is taken from the dot before placement, so it does not change with where the
    // drawing puts the board.
    items.push_back(Item("marker", std::to_string(marker.fret), dots,
                         {(marker.isDouble ? "double marker at fret " : "marker at fret ") +
                          std::to_string(marker.fret) + ": " + length(marker.dots.front().x) + " from the nut"}));
  }
  // Both the intonation and its saddle line can be absent, and the first must be tested before the
  // second is reached.
  if (design.intonation && design.intonation->saddleLine) {
    const SaddleLine& line = *design.intonation->saddleLine;
    items.push_back(Item("saddle", "saddle", {placed(line.bassEnd), placed(line.trebleEnd)},
                         {"saddle: bass " + length(line.bassBehind) + ", treble " + length(line.trebleBehind) +
                          " behind the bridge, " + FixedNumber(line.angleDegrees, 2) + " degrees"}));
  }
}

Json BoardDimensions(const Design& design, const BoardDrawing& drawing, const LengthWords& length) {
  const Fretboard& board = *design.board;
  const StripPlacement& placed = drawing.placement;
  // The mirror's sign keeps each side with its strings. At 1, bassward is {0, -1}; at -1 it
  // becomes {0, 1}, and trebleward turns with it.
  const BoardPoint bassward{0, -placed.mirror}, trebleward{0, placed.mirror};
  Json dimensions = Json::array();
  // A width as the tables give it, square to the centre line, at the end's outer corner.
  const auto across = [&](const CrossLine& line, double side, const char* name) {
    const BoardPoint bass = placed(line.bassEnd), treble = placed(line.trebleEnd);
    // On a slanted end the corners differ in x. With corners at 0 and 5, side -1 takes 0 and side
    // 1 takes 5, so the dimension stands clear of the board.
    const double x = side < 0 ? std::min(bass.x, treble.x) : std::max(bass.x, treble.x);
    dimensions.push_back(Dimension({x, bass.y}, {x, treble.y}, {side, 0}, 1,
                                   std::string(name) + " " + length(std::abs(line.trebleEnd.y - line.bassEnd.y))));
  };
  across(board.nut, -1, "nut width");
  across(board.end, 1, "end width");
  // Along the board beside its edges: the scales past the fret numbers on the bass side.
  double top = drawing.outline.front().y, bottom = top;
  // Both limits start from the outline's first point, so the outline must not be empty. Top is the
  // smallest y, as y grows across the board from its bass edge.
  for (const BoardPoint point : drawing.outline) top = std::min(top, point.y), bottom = std::max(bottom, point.y);
  // String 0 is the bass one and the last the treble one; the unsigned subtraction needs at least
  // one string.
  const std::size_t last = board.strings.scales.size() - 1;
  // A fan has no single scale, so the two outer strings are measured from their own nut points to
  // their own bridge points, each on its own side.
  if (design.request.fanning) {
    dimensions.push_back(Dimension(placed(board.nut.onStrings[0]), placed(board.strings.bridge[0]), bassward, 2,
                                   "bass scale " + length(board.strings.scales[0])));
    dimensions.push_back(Dimension(placed(board.nut.onStrings[last]), placed(board.strings.bridge[last]), trebleward, 2,
                                   "treble scale " + length(board.strings.scales[last])));
  } else {
    // Without a fan the centre line's length is the scale, drawn level from x = 0, where the
    // drawing has its nut.
    const double scale = Distance(board.centreFrom, board.centreTo);
    dimensions.push_back(Dimension({0, top}, {scale, top}, {0, -1}, 2, "scale " + length(scale)));
  }
  // The length runs between the middles of the two ends, so a slant does not count: a nut with
  // corners at x = -4 and 4 has its middle at 0.
  const BoardPoint nut = Between(board.nut.bassEnd, board.nut.trebleEnd, 0.5);
  const BoardPoint end = Between(board.end.bassEnd, board.end.trebleEnd, 0.5);
  dimensions.push_back(
      Dimension({placed(nut).x, bottom}, {placed(end).x, bottom}, {0, 1}, 1, "board " + length(Distance(nut, end))));
  return dimensions;
}

// A plain strip: the nut and every fret straight across it, the scale along it.
void AddStrip(Json& view, const Design& design, const BoardDrawing& drawing, const LengthWords& length) {
  // A strip has no board geometry, so the points are written directly in the drawing's
  // coordinates, from y = 0 to the full width, without a placement.
  for (const FretPosition& position : design.positions) {
    view["items"].push_back(Item("fret", position.label, {{position.fromNut, 0}, {position.fromNut, drawing.width}},
                                 {FretWords(position, length)}));
  }
  view["dimensions"].push_back(Dimension({0, 0}, {drawing.length, 0}, {0, -1}, 1, "scale " + length(drawing.length)));
  view["dimensions"].push_back(
      Dimension({0, 0}, {0, drawing.width}, {-1, 0}, 1, "strip " + length(drawing.width) + " across"));
}

}  // namespace

// The arrays are made empty first, so each key is present even when nothing fills it, and the
// ordered JSON keeps the keys in the order written here.
Json BoardViewOf(const Design& design, const BoardDrawing& drawing) {
  const LengthWords length{DecimalsFor(design.Unit()), UnitSymbol(design.Unit())};
  Json view = {{"unit", UnitSymbol(design.Unit())},
               {"start", drawing.start},
               {"length", drawing.length},
               {"width", drawing.width},
               {"outline", PointsJson(drawing.outline)},
               {"paths", Json::array()},
               {"markers", Json::array()},
               {"items", Json::array()},
               {"dimensions", Json::array()}};
  // Strokes on the label layer are left out; the names reach the page as text, in the items.
  const auto addPath = [&](Layer layer, const std::vector<BoardPoint>& points) {
    if (layer != Layer::Labels)
      view["paths"].push_back({{"layer", LayerEntryOf(layer).name}, {"points", PointsJson(points)}});
  };
  for (const BoardLine& line : drawing.lines) addPath(line.layer, {{line.x1, line.y1}, {line.x2, line.y2}});
  for (const BoardPolyline& line : drawing.polylines) addPath(line.layer, line.points);
  // A slot carries no layer here, so its corners are filed under the kerf.
  for (const BoardSlot& slot : drawing.slots) addPath(Layer::Kerf, slot.corners);
  for (const BoardCircle& marker : drawing.markers)
    view["markers"].push_back({{"x", marker.centre.x}, {"y", marker.centre.y}, {"r", marker.radius}});
  if (design.board) {
    AddBoardItems(view["items"], design, drawing, length);
    // This replaces the empty array made above, whereas AddStrip appends to the arrays in place
    // and so needs them to be there.
    view["dimensions"] = BoardDimensions(design, drawing, length);
  } else {
    AddStrip(view, design, drawing, length);
  }
  return view;
}

}  // namespace talvo
