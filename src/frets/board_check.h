// A board that exists, measured fret by fret, fitted by least squares to each rule a board
// may have been laid out by: its scale, where its nut stands against the rule's, the
// standard errors of both, and every fret's error in millimetres and in cents.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "frets/board_request.h"
#include "frets/compensation.h"
#include "frets/measured_board.h"
#include "frets/scala_tuning.h"
#include "measure/named.h"
#include "measure/refusal.h"
#include "measure/units.h"

namespace talvo {

// The rules a board may have been laid out by: equal temperament, each fret a fixed part
// of the string left (18, 17.817, 17.835), or a Scala tuning's ratios.
enum class FretRule { Equal, Eighteen, Rule17817, Rule17835, Scala };
inline constexpr std::array<Named<FretRule>, 5> kRuleWords = {{{FretRule::Equal, "equal", "equal temperament"},
                                                               {FretRule::Eighteen, "18", "the rule of 18"},
                                                               {FretRule::Rule17817, "17.817", "the rule of 17.817"},
                                                               {FretRule::Rule17835, "17.835", "the rule of 17.835"},
                                                               {FretRule::Scala, "scala", "the Scala tuning"}}};

// Where a fret is, as the part of the scale from the nut: 1 - 2^(-k/12), 1 - (1 - 1/D)^k,
// or 1 - 1/R(k).
double RuleFraction(FretRule rule, int fret, const ScalaTuning* scala);

struct CheckedFret {
  int fret = 0;
  double fromEqualCents = 0;    // how the note plays against equal temperament, on the fitted scale
  double measuredMm = 0;        // as measured, from the nut's face or the saddle; gaps summed from the nut
  double idealMm = 0;           // where the rule fitted to the other frets puts it
  double errorMm = 0;           // measured less ideal: toward the bridge is positive
  double errorCents = 0;        // what the error does to the note: sharp is positive
  double centsUncertainty = 0;  // the fit's standard error of the ideal place, in cents
  bool worthMoving = false;     // off by more than the tolerance
  // How many standard errors of its own the error is: against the fit of the other frets,
  // with their scatter; 0 where they leave no scatter to measure it by.
  double standardErrors = 0;
  bool fitted = true;   // in the fit; false: left out, as worth moving or cut off the rule
  bool cutOff = false;  // standing out of the fit by more than the stated standard errors, not worth moving
};

struct RuleFit {
  FretRule rule = FretRule::Equal;
  double scaleMm = 0, scaleError = 0;    // and its standard error
  double offsetMm = 0, offsetError = 0;  // the nut's face behind the rule's nut, positive; or the saddle's
  double residualMm = 0;                 // the residuals' standard deviation
  double squares = 0;                    // their sum of squares
  double interval = 0;                   // the 99 % interval is this many standard errors either side
  std::vector<CheckedFret> frets;
};

// What would make the board play in tune, against equal temperament: the saddle (or the
// bridge) moved alone, the nut moved alone, or the frets neither brings within the
// tolerance refretted, with the better of the two moves.
enum class CureKind { Saddle, Nut, Refret };
struct PlayingCure {
  CureKind kind = CureKind::Saddle;
  double saddleMm = 0;                  // the saddle's move away from the nut
  double nutMm = 0;                     // the nut's toward the saddle
  std::vector<int> frets;               // a refret's
  double worstCents = 0, rmsCents = 0;  // against equal temperament, after it
};

// How the board plays against equal temperament, each fret from its place as measured and
// the open string from the nut's face to the saddle the fit puts.
struct AsItPlays {
  double worstCents = 0, rmsCents = 0;  // the worst with its sign: sharp is positive
  int worstFret = 0;
  std::vector<std::string> strings;  // played by the string model: each string's pitch; none: the plain lengths
  std::vector<PlayingCure> cures;    // the fewest cents left first
};

struct BoardCheck {
  int string = 0;  // the string measured along; 0: the board
  MeasuredFrom from = MeasuredFrom::Nut;
  std::vector<RuleFit> fits;       // the best first, equal temperament before the rule of 17.817
  std::optional<FretRule> rule;    // the rule the measurements single out; none: cannot tell
  std::vector<FretRule> tiedWith;  // the rules as good as the best, where it cannot tell
  AsItPlays plays;                 // of the reported fit
};

// The fit the report is of: the rule told; where it cannot tell, equal temperament if it
// fits as well as the best, else the best.
const RuleFit& ReportedFit(const BoardCheck& check);

// Every rule fitted, the best first; the rule named where every other fits worse by more
// than the scatter allows (the rule of 17.817 is equal temperament to within 1e-8 and never
// tells against it). A fit that cannot be made (every fret's place alike) is refused, and
// so is one that describes no board: a fret off it, a scale surely past 10 m or not pinned
// down, a figure that is not finite.
// The frets are fitted robustly: the fret that stands out most, worth moving or more than
// `standardErrors` of its own off the fit, is left out and the fit made again, until none
// does, so that two bad frets side by side are each found and tilt no good one.
inline constexpr double kStandardErrorsOff = 4;
// What a check judges by: the cents a fret may be off before it is worth moving, and the
// standard errors of its own it may stand out of the fit before it is named cut off.
struct CheckLimits {
  double toleranceCents = 3;
  double standardErrors = kStandardErrorsOff;
};
// The strings a board is played with, for how it plays by the string model (their stretch
// and stiffness as they are pressed onto each fret where it stands); none: by the plain
// lengths between the frets and the saddle.
struct PlayingStrings {
  std::vector<StringSpec> strings;  // bass first
  Action action;
};
Checked<BoardCheck> CheckBoard(const MeasuredBoard& board, const ScalaTuning* scala, double toleranceCents,
                               double standardErrors = kStandardErrorsOff, const PlayingStrings* played = nullptr);
// Every string's check, a board measured along one line as one: played by every string of
// `played`, a board measured along each string by the string of its number (1 the highest).
Checked<std::vector<BoardCheck>> CheckBoards(const MeasuredBoard& board, const ScalaTuning* scala,
                                             double toleranceCents, double standardErrors = kStandardErrorsOff,
                                             const PlayingStrings* played = nullptr);

// The two-sided quantile of Student's t: the t within which a share p of the distribution
// lies, for `freedom` degrees of freedom.
double StudentInterval(double p, int freedom);

}  // namespace talvo
