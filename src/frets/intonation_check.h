// An instrument that exists, read with a tuner string by string and fret by fret: the
// saddles and the nut fitted to the readings with the string model, the moves that would
// bring the notes in, and the frets whose errors neither move removes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "frets/compensation.h"
#include "frets/scala_tuning.h"
#include "measure/refusal.h"

namespace talvo {

// What the tuner's readings are against: the open string, or its octave harmonic.
enum class TunedAgainst { Open, Harmonic };

struct TunerReading {
  int string = 0;  // as players number them: 1 the highest-pitched, the string set's last
  int fret = 0;
  double cents = 0;  // sharp is positive
  int line = 0;      // the file's, for a refusal
};

// Whether a measured file's header names a cents column: a tuner's readings.
bool NamesCents(std::string_view text);

// A tuner's readings from their CSV: string, fret and cents, each string and fret once;
// strings 1 to `strings`, frets 1 to 240, readings within a semitone.
// A tuner's readings on the strings of these pitches (bass first, as a string set lists
// them): each string by its number as players give it (1 the highest) or by its note.
Checked<std::vector<TunerReading>> ReadTunerReadings(std::string_view text, const std::vector<std::string>& pitches);

struct InstrumentSetup {
  std::vector<StringSpec> strings;  // the string set, bass first
  double scaleMm = 0;               // the nominal scale, nut to saddle
  Action action;
  TunedAgainst against = TunedAgainst::Open;
  const ScalaTuning* scala = nullptr;  // the frets' ratios; none: equal temperament
  double toleranceCents = 3;
};

struct CheckedReading {
  int fret = 0;
  double measuredCents = 0;
  double fittedCents = 0;  // what the model plays with the setbacks the readings show
  double afterCents = 0;   // what the note should read once the moves are made
  double uncertainty = 0;  // of the fitted cents: the fit's standard error there
  bool judged = false;     // the other readings pin the fit down without this one
  double fretCents = 0;    // judged: the reading less the fit to the other readings, the fret's own error
  bool refret = false;     // judged and the fret off by more than the tolerance
};

// Why a move is in the cure or left out of it: it changes a note by more than the
// tolerance and lies past its 99 % interval, or it does not.
enum class MoveVerdict { Worth, UnderTolerance, InsideInterval };

struct StringCure {
  int string = 0;
  std::string pitch;
  double saddleNowMm = 0, saddleNowError = 0;  // where the readings put the saddle: behind its nominal place
  double saddleMoveMm = 0;                     // the move that brings the notes in: away from the nut
  bool saddleWorth = false;                    // the move changes a note by more than the tolerance, past its interval
  MoveVerdict saddleVerdict = MoveVerdict::UnderTolerance;
  bool nutFitted = false;                // the string was read at two frets or more
  double nutNowMm = 0, nutNowError = 0;  // where the readings put its nut: toward the saddle
  double nutMoveMm = 0;                  // toward the saddle
  bool nutWorth = false;
  MoveVerdict nutVerdict = MoveVerdict::UnderTolerance;
  int freedom = 0;                     // readings less unknowns
  double interval = 0;                 // the 99 % interval in standard errors; 0 without freedom
  double rmsBefore = 0, rmsAfter = 0;  // the readings' and, once moved, the notes'
  std::vector<CheckedReading> readings;
};

struct IntonationCheck {
  std::vector<StringCure> strings;  // the strings read, bass first, each fitted on its own
  // One move for the whole nut, where every string whose nut is worth moving wants the same
  // within 0.1 mm; none: each string's own (a compensated nut), or none at all.
  std::optional<double> nutMoveMm;
  std::vector<int> refret;  // the frets off on some string by more than the tolerance
};

Checked<IntonationCheck> CheckIntonation(const std::vector<TunerReading>& readings, const InstrumentSetup& setup);

}  // namespace talvo
