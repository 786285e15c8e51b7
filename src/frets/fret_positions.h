// The workshop command's request and its fret positions, as values: the screen's rounded
// marks from the screen's own generator, and the exact distances from the closed form.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "frets/board_geometry.h"
#include "frets/board_request.h"
#include "frets/dulcimer_frets.h"
#include "frets/fret_chart.h"
#include "frets/request_words.h"
#include "frets/scala_tuning.h"
#include "marks/fret_request.h"

namespace talvo {

// Fanned frets: each string's scale runs linearly from the treble side (the request's
// scale) to the bass side, or each string has its own; one fret, perhaps between two,
// stays square to the centre line.
struct Fanning {
  GivenLength bassScale;
  double perpendicular = 0;     // a fret number; 0 is the nut
  bool squareAtBridge = false;  // the bridge square to the centre line in place of a fret
};

// The tuning: equal steps to a period (the octave unless told; not always a whole number of
// them, for a stretched temperament), a Scala file's notes and the name it goes by, or a
// chart of named frets, the same frets on every string.
struct EqualDivisions {
  double steps = 12;
  double period = 2;
  std::string periodText = "2/1";  // as given: "3/1", "3:1"
  bool OfTheOctave() const { return period == 2; }
};
struct ScalaFile {
  ScalaTuning tuning;
  std::string name;
};
struct ChartFile {
  FretChart chart;
  std::string name;
};
using Tuning = std::variant<EqualDivisions, ScalaFile, ChartFile>;

struct WorkshopRequest {
  Configuration configuration = Configuration::Chromatic;
  int fretCount = 24;                                 // every fret, the added ones of the modified diatonic included
  DulcimerScale dulcimerScale = DulcimerScale::None;  // the preset that gave the count, if any
  GivenLength scale;
  MeasureUnit outputUnit = MeasureUnit::Inches;
  Tuning tuning;  // equal divisions of the octave, twelve unless told, or a Scala file
  std::optional<Fanning> fanning;
  std::optional<StringSet> strings;  // always there for fanned frets
  BoardShape board;                  // what a board with strings is cut to
  std::optional<Intonation> intonation;
  std::vector<int> addedFrets;           // in the diatonic configuration: the N of each added N+
  bool plusLabels = false;               // "6+" in place of "6½"
  std::optional<DulcimerMode> justMode;  // a diatonic board in just intonation, for the mode it is tuned to
  double referenceHz = 440;              // A4, which the notes are named at
};

// One row: the nut (fret 0) or a fret. Distances are from the bridge or from the nut, in
// the output unit unless named in millimetres.
struct FretPosition {
  int fret = 0;
  std::string label;  // the screen's label without its dots, in UTF-8: "7", "6½"; "nut"
  std::string name;   // a chart's name of the fret: "segah"; else none
  int semitones = 0;  // from the nut
  double fromBridge = 0;
  double fromNut = 0;
  double spacing = 0;  // from the row before; 0 for the nut
  double fromBridgeMm = 0;
  double fromNutMm = 0;
  std::string shown;  // the screen's mark as a person writes it: "22 23/32", "64.78", "614"
  double shownValue = 0;
  // The shown mark against the exact one: exact minus shown distance from the bridge, and
  // 1200 log2(exact / shown). Positive: cut at the mark, the fret plays sharp.
  double errorMm = 0;
  double errorCents = 0;
  double pitchRatio = 1;  // of the fret's note to the open string's
  // In just intonation: where equal temperament would put the fret, and the just fret's
  // note against it (positive: the just one is higher).
  double equalFromNut = 0;
  double equalFromBridge = 0;
  double centsFromEqual = 0;
};

// The strings, bass first, each from its nut point to its bridge point, in the output
// unit. On a straight board the nut is at x = 0 and the bridge at the scale; on a fanned
// one each string has its scale along itself.
struct StringGeometry {
  MeasureUnit unit = MeasureUnit::Millimetres;
  std::vector<BoardPoint> nut;
  std::vector<BoardPoint> bridge;
  std::vector<double> scales;
  std::vector<double> gauges;  // in the output unit; none for equal spacing
  // Each string's, for each position: its scale over its length from the bridge where it is
  // stopped, its fret's pitch ratio unless its frets are compensated.
  std::vector<std::vector<double>> fretRatios;
  // The point of string i where its length from the bridge is its scale / ratio.
  BoardPoint At(std::size_t string, double ratio) const;
  // Where string i is stopped at the fret of position k.
  BoardPoint FretPoint(std::size_t string, std::size_t position) const {
    return At(string, fretRatios[string][position]);
  }
};
StringGeometry StringGeometryOf(const WorkshopRequest& request, const std::vector<FretPosition>& positions);

// The centres of a string set across the board at one end, bass first, from the centre
// line, for outer centres `spread` apart.
std::vector<Length> StringCentres(int count, Length spread, StringSpacing spacing, const std::vector<Length>& gauges);
// The first string (bass first, from 1) whose edge meets the one before it at that spread,
// by their gauges; none where every pair leaves a gap, or no gauges are given.
std::optional<std::size_t> StringTouchingTheOneBefore(int count, Length spread, StringSpacing spacing,
                                                      const std::vector<Length>& gauges);

// The pitch ratio where the perpendicular fret stands, between frets by their logarithm.
double PerpendicularRatio(const WorkshopRequest& request, const std::vector<FretPosition>& positions);

// A length given in one unit, in another.
double LengthIn(const GivenLength& length, MeasureUnit unit);

// The shortest of the strings' scales, in millimetres (a request with strings).
double ShortestScaleMm(const WorkshopRequest& request);

// The scale length converted to the output unit: in double for the exact distances, and
// as the single the generator walks from (the screen's own where no conversion is needed).
double ScaleInOutputUnit(const WorkshopRequest& request);
float ScaleSingleInOutputUnit(const WorkshopRequest& request);

// Twelve equal semitones to the octave: the screen's own tuning.
bool IsTwelveTone(const Tuning& tuning);
// The pitch ratio of fret k (0 the open string) in the tuning.
double RatioOfFret(const Tuning& tuning, int fret);
// Its steps to the period: the divisions, or a Scala file's notes.
int DegreesOf(const Tuning& tuning);

// The nut and then every fret, in fret order.
std::vector<FretPosition> FretPositionsOf(const WorkshopRequest& request);

}  // namespace talvo
