// What a request says of the board beyond its frets: its strings, its outline, its slots
// and its markers. Lengths a maker gives in any unit are lengths; the scales of the
// strings as given, since their unit is the one the tables may keep.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frets/board_radius.h"
#include "frets/fret_wire.h"
#include "frets/string_set.h"
#include "marks/fret_request.h"

namespace talvo {

// The most frets a board of the workshop side has: as many as a tuning of small steps
// wants, far past the full-screen program's 40; a measured board's frets too.
inline constexpr int kMostBoardFrets = 240;

// A length as the user gave it: its value, its unit and its text ("25 1/2in").
struct GivenLength {
  double value = 0;
  float single = 0;  // the value as the full-screen program would hold it

  MeasureUnit unit = MeasureUnit::Inches;
  std::string text;
};

// Equal: the strings' centres equally apart. Proportional: the gaps between their edges
// equal, so that a heavy string has as much room beside it as a light one.
enum class StringSpacing { Equal, Proportional };

// The strings, bass first, between their outer centres at the nut and at the bridge.
struct StringSet {
  int count = 6;
  Length nutSpread = 36_mm;  // the outer strings' centres at the nut
  Length bridgeSpacing = 52_mm;
  StringSpacing spacing = StringSpacing::Equal;
  std::vector<Length> gauges;       // one a string for proportional spacing
  std::vector<GivenLength> scales;  // one a string where each has its own; else empty
  std::vector<int> openSteps;       // each string's open note as a step of the tuning; else empty
  std::vector<int> openNotes;       // each string's note where named, semitones above C-1; else empty
};

// The board's margin beyond the outer strings, across the board, at the nut and at its end.
struct Overhang {
  Length bassNut;
  Length trebleNut;
  Length bassEnd;
  Length trebleEnd;
};

// Where the board ends: under the bridge (a template of the whole scale), a length past
// the last fret (along the board), or on a fret's line.
struct BoardEnd {
  enum class Kind { Bridge, PastLastFret, AtFret };
  Kind kind = Kind::Bridge;
  Length past;
  int fret = 0;  // its label's number
};

// A position marker in the space below a fret (toward the nut); a double has two dots.
struct MarkerPlace {
  int fret = 0;  // the number of the fret's label: 12 is the fret labelled 12
  bool isDouble = false;
};

// A fret whose strings' points are not on one line: one slot bent through them all, a
// fretlet for each string, or fretlets joined where the strings they cross agree.
enum class FretletStyle { Polyline, Separate, Merge };

// The board's width at its end as the maker gives it, and what it decides there: the
// margins at the end (the bridge spacing given), the bridge spacing (the margins given or
// their default), or nothing, only checked (both given).
// Where a board's widths given must agree, within what any rule or caliper reads.
inline constexpr double kWidthToleranceMm = 0.0005;

struct EndWidth {
  enum class Sets { Margins, BridgeSpacing, Nothing };
  Length width;
  Sets sets = Sets::Margins;
};

struct BoardShape {
  Overhang overhang;
  std::optional<EndWidth> endWidth;
  // A few millimetres past the last fret, as most boards end (a fret's tang and the
  // board's end need wood beyond its slot).
  BoardEnd end{BoardEnd::Kind::PastLastFret, 6_mm, 0};
  bool endGiven = false;  // else a board whose last fret is within the default of the bridge ends on it
  Length slotStop;        // the slots stop this short of the edges: binding, hidden tangs
  Length tang;            // the slot's width for the fret's tang; none when not given
  Length tangDepth;
  std::vector<MarkerPlace> markers;
  Length markerSize = 6_mm;
  std::optional<Length> zeroFret;  // a zero fret at the scale's start, the nut this far behind it
  FretletStyle fretlets = FretletStyle::Polyline;
  double mergeCents = 0;              // how far a joined fretlet (or a tied fret) may put a string off its note
  bool tied = false;                  // each fret straight, with tastini for the strings it leaves too far off
  std::vector<Length> fretGauges;     // gut frets: each fret's gauge, from fret 1; none for wire
  std::optional<BoardRadius> radius;  // none: a flat board
  std::optional<FretWire> wire;       // the wire the slots are cut for: it sets the tang's width and depth
};

// A slot's depth unless told: a common tang and its barb, with room.
inline constexpr Length kSlotDepthUnlessTold = 1.6_mm;

// How far a tied fret may leave a string off its note before a tastino serves it, unless told.
inline constexpr double kTiedToleranceCents = 5;

// Intonation: the strings' physics and the action for the fitted setbacks, or setbacks
// the maker gives, or the errors he measured at fret 12.
struct Intonation {
  std::vector<StringSpec> strings;  // bass first; none: no fit
  std::string source;               // the string set's name as the output shows it
  Length actionNut = 0.5_mm;        // the string above the fret tops at the nut
  Length saddleHeight = 3.5_mm;     // and at the saddle: twice the action at fret 12 less the nut's
  int fitFrets = 12;
  bool compensateNut = false;
  bool compensateFrets = false;  // each string's frets placed for its own notes
  // The notes' offsets from equal temperament the compensated frets are placed for, by
  // pitch class (C first), and each string's open pitch class; none: equal temperament.
  std::optional<std::array<double, 12>> temperament;
  std::vector<int> openPitchClasses;
  std::optional<std::pair<Length, Length>> givenSetback;  // treble, bass
  std::vector<double> measured12Cents;                    // bass to treble; positive sharp
};

}  // namespace talvo
