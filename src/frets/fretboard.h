// The whole board as values: its strings, its outline, every fret from edge to edge, its
// slots, its nut slots and its markers, in the output unit and in the board's coordinates
// (x along the board from the nut, y across from the centre line, the bass side at -y).
// The tables and every template take their figures from here.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "frets/fret_positions.h"

namespace talvo {

// A line across the board: where it crosses each string, bass first, and its two ends on
// the board's edges. Straight where every string's point is within kStraightMm of the
// line between its ends; otherwise bent through every string's point.
struct CrossLine {
  std::vector<BoardPoint> onStrings;
  BoardPoint bassEnd;
  BoardPoint trebleEnd;
  bool straight = true;
  // From the bass end to the treble end: through every string's point where it is bent.
  std::vector<BoardPoint> Path() const;
};

inline constexpr double kStraightMm = 0.001;

// A straight edge of the board, through two points.
struct BoardEdge {
  BoardPoint from, to;
};

// A fanned fret's ends on the treble and the bass string, along each from the nut and from
// the bridge, and its angle to the square (positive: the bass end stands further from the
// nut).
struct FannedEnds {
  double trebleFromNut = 0;
  double trebleFromBridge = 0;
  double bassFromNut = 0;
  double bassFromBridge = 0;
  double angleDegrees = 0;
};

// One slot of a fret: the whole fret, or one of its fretlets where the fret is cut in
// pieces. Its path runs from its bass end to its treble end: two points for a straight
// slot, or through every string's point for a bent one.
struct FretSlot {
  int firstString = 1;  // the strings it crosses, in the board's order: 1 the bass
  int lastString = 1;
  std::vector<BoardPoint> path;
  double length = 0;      // as cut: its ends' length less the slot stop at the edges; 0 or less, none
  double worstCents = 0;  // the most a string it crosses plays off its own note, either way
  bool tastino = false;   // a short extra fret beside a tied one, for the strings it leaves off
};

struct BoardFret {
  int fret = 0;       // as in the positions: 0 the nut, or the zero fret
  std::string label;  // "7", "6½"
  CrossLine line;
  std::vector<FretSlot> slots;                      // bass first; they stop short of the edges by the slot stop
  double width = 0;                                 // the board across at the fret: its ends' y apart
  double slotLength = 0;                            // every slot's, end to end
  std::optional<FannedEnds> fanned = std::nullopt;  // fanned frets only
  std::vector<double> tiedCents;                    // tied: each string's cents on what it plays; bass first
};

struct BoardMarker {
  int fret = 0;
  bool isDouble = false;
  std::vector<BoardPoint> dots;      // on the face: one, or two for a double
  std::vector<BoardPoint> sideDots;  // on the bass edge
};

// A string's slot in the nut: its centre from the nut's bass end, along the nut, and from
// the centre line (negative on the bass side).
struct NutSlot {
  int string = 0;  // 1 is the bass
  double fromBassEdge = 0;
  double fromCentre = 0;
};

struct Fretboard {
  StringGeometry strings;
  CrossLine nut;                 // the board's end at the head: behind a zero fret, if it has one
  std::vector<BoardFret> frets;  // one a position, in the same order; [0] the nut or the zero fret
  CrossLine end;                 // the board's other end
  CrossLine bridge;              // where the strings end
  BoardEdge bassEdge, trebleEdge;
  std::vector<BoardPoint> outline;  // closed: the nut's bass end, the bass edge, the end, the treble edge
  BoardPoint centreFrom, centreTo;  // the centre line, from the nut to the bridge
  std::vector<BoardMarker> markers;
  std::vector<NutSlot> nutSlots;
};

// Whether the request describes a board (it has strings) rather than a plain strip.
bool HasBoard(const WorkshopRequest& request);

// Needs the request's strings. `fretRatios`, where given, says where each string is stopped
// at each position (compensated frets): the ratio of its scale to its length from the
// bridge there; none: at its note's pitch ratio.
Fretboard FretboardOf(const WorkshopRequest& request, const std::vector<FretPosition>& positions,
                      const std::vector<std::vector<double>>* fretRatios = nullptr);

// Where a line across the board crosses the centre line.
BoardPoint OnCentreLine(const CrossLine& line);

// Whether string `bassFirst` (from 1) of a tied fret plays on one of its tastini.
bool OnTastino(const BoardFret& fret, int bassFirst);

// The line across the board where each string's length from the bridge is its scale / ratio.
CrossLine CrossLineAt(const Fretboard& board, double ratio);

// Where the line through `at` in the direction `along` meets the edge's line.
BoardPoint Meeting(BoardPoint at, BoardPoint along, const BoardEdge& edge);

// The positions' index of the fret whose label is that number; none if the board has none.
std::optional<std::size_t> FretLabelled(const std::vector<FretPosition>& positions, int number);

// The guitar's and the dulcimer's markers, up to the last fret.
std::vector<MarkerPlace> GuitarMarkers(int lastFret);
std::vector<MarkerPlace> DulcimerMarkers(int lastFret);

}  // namespace talvo
