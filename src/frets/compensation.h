// Intonation compensation: what each string plays at each fret, the saddle setback (and
// the nut compensation) that makes the sum of the squared errors over the fitted frets
// least, the straight saddle line that best fits them, and the first-order saddle move
// from an error measured at fret 12. The model: Varieschi and Gower (2010) with
// Fletcher's stiffness term; the fit, Anderson and Beausoleil (2024).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "frets/chord_beats.h"
#include "frets/fret_positions.h"
#include "frets/string_set.h"

namespace talvo {

struct Setbacks {
  double saddleMm = 0;  // the saddle away from the nut
  double nutMm = 0;     // the nut toward the saddle
};

// The string's action: above the fret tops at the nut and at the saddle.
struct Action {
  double nutMm = 0;
  double saddleMm = 0;
};

// A string as it is set up on its instrument, as the model takes it: the string, its
// scale, its action and its saddle's and nut's setbacks.
struct SetUpString {
  StringSpec string;
  double scaleMm = 0;
  Action action;
  Setbacks setbacks;
};

// The error in cents of the note at pitch ratio `ratio` above the open string, with the
// frets at their nominal places; positive: sharp.
double FretErrorCents(const SetUpString& string, double ratio);

// How far the open string's octave harmonic is above twice its fundamental, in cents: a
// stiff string's partials run sharp.
double HarmonicCents(const SetUpString& string);

// One string's notes for a fit: the model's cents at each ratio above the open string (or,
// against its harmonic, above the harmonic's octave below) should be the targets.
struct StringTargets {
  StringSpec string;
  double scaleMm = 0;
  std::vector<double> ratios;
  std::vector<double> targets;  // cents, a ratio each
  bool againstHarmonic = false;
  std::vector<bool> leftOut;  // a target each, true: not fitted (but predicted); none: every one fitted
};

// The model's cents at a string's ratios, as its targets are read.
std::vector<double> TargetedCents(const StringTargets& string, Action action, Setbacks setbacks);

// Setbacks fitted by least squares over strings that share one nut, each with its own
// saddle: the setbacks, and how well the readings pin them down.
struct SharedSetbacks {
  std::vector<double> saddlesMm;  // a string each
  double nutMm = 0;               // where fitted
  // The inverse of the normal equations at the fit, saddles then the nut: times the
  // residuals' variance, the setbacks' covariance.
  std::vector<std::vector<double>> inverse;
  // Each target's share of the fit's spread in its prediction, a string each: for a fitted
  // target its leverage, 0 to 1.
  std::vector<std::vector<double>> leverage;
};
SharedSetbacks FitSharedSetbacks(const std::vector<StringTargets>& strings, Action action, bool fitNut);

// The setbacks that make the sum of the squared errors at these ratios least; the nut's
// only when asked for.
Setbacks FittedSetbacks(const StringSpec& string, double scaleMm, Action action, const std::vector<double>& ratios,
                        bool compensateNut);

// Where a fret must stand, from the nominal nut along the string, in mm, for the note
// there to be `targetCents` off `ratio` above the open string: the model solved for the
// fretted length, the string's stretch and stiffness with it.
double InTunePlaceMm(const SetUpString& string, double ratio, double targetCents);

// The cents the note at a fret `placeMm` from the nominal nut plays off `ratio` above the
// open string: the model at a fret as it stands, wherever that is.
double CentsAtPlaceMm(const SetUpString& string, double placeMm, double ratio);

// A typical nylon string on that scale: 0.71 mm, 1.14 g/cm3, 2.2 GPa, tuned to E4.
StringSpec TypicalNylonString(double scaleMm);
// What a gut fret's height adds to the note at `ratio` on the typical nylon string, with the
// action `saddleMm` at the saddle: against a fret of no height.
double HeightCents(double gaugeMm, double scaleMm, double ratio, double saddleMm);

// The first-order saddle move for an error `cents` at fret 12 on a string `lengthMm` long.
double SaddleMoveMm(double lengthMm, double cents);

// The RMS and the worst of a string's cents, either way.
struct CentsSummary {
  double rms = 0, worst = 0;
};

CentsSummary SummaryOf(const std::vector<double>& cents);

struct StringIntonation {
  int string = 0;  // as players number them: 1 the highest, the bass the last
  std::string pitch;
  Setbacks setbacks;
  double rmsBefore = 0, rmsAfter = 0;  // cents over the fitted frets; with a string set only
  std::vector<double> before, after;   // cents at every fret of the board, from fret 1
  // Compensated frets: each fret's place along the string from the nominal nut, in the
  // output unit, and how far that is from the straight fret's (toward the bridge), with
  // the cents each then plays; from fret 1.
  std::vector<double> fretPlaces, fretOffsets, compensated;
  std::vector<double> targets;  // the cents each fret is to play against equal temperament: a temperament's
  // Over every fret, how far the notes are from their targets: with the setbacks alone, and
  // with the frets moved.
  CentsSummary straightFrets, compensatedFrets;
  BoardPoint saddle, nut;  // where the compensated saddle and nut meet the string
};

// The straight saddle line that best fits the strings' saddle points, between the outer
// strings; its angle to the square and how far behind the nominal bridge it stands at
// the bass and the treble string (in the output unit).
struct SaddleLine {
  BoardPoint bassEnd, trebleEnd;
  double angleDegrees = 0;
  double bassBehind = 0, trebleBehind = 0;
};

struct IntonationResult {
  bool physics = false;               // from a string set: the cents and the RMS figures are there
  bool compensatedFrets = false;      // each string's frets placed for its own notes
  std::vector<ChordBeat> chordBeats;  // compensated frets in the standard tuning: what they change in chords
  std::vector<StringIntonation> strings;
  std::optional<SaddleLine> saddleLine;  // fitted or given setbacks
  std::vector<double> measuredMovesMm;   // from --measured-12, bass to treble
  std::vector<std::string> notes;        // what is approximate
};

IntonationResult IntonationOf(const WorkshopRequest& request, const std::vector<FretPosition>& positions);

// Where each string is stopped at each position, as the ratio of its scale to its length
// from the bridge there: compensated frets' places, position 0 (the nut) as it was.
std::vector<std::vector<double>> CompensatedFretRatios(const StringGeometry& strings,
                                                       const IntonationResult& intonation);

}  // namespace talvo
