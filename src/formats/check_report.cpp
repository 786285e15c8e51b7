// The check's report in its three forms, each from the same fits.
#include "formats/check_report.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "formats/report_pdf.h"
#include "measure/number_text.h"

namespace talvo {
namespace {

const char* RuleTitle(FretRule rule) { return NamedOf(kRuleWords, rule)->title; }
const char* RuleWord(FretRule rule) { return NamedOf(kRuleWords, rule)->word; }

const char* FromWord(MeasuredFrom from) {
  return from == MeasuredFrom::Bridge ? "bridge" : from == MeasuredFrom::Gap ? "gaps" : "nut";
}

int PlacesOf(MeasureUnit unit) { return unit == MeasureUnit::Millimetres ? 3 : 4; }

bool IsEqual(FretRule rule) { return rule == FretRule::Equal || rule == FretRule::Rule17817; }

// The verdict: the rule told, or every rule that fits alike, equal temperament first (the
// rule of 17.817 is equal temperament to within 1e-8, and said as it).
std::string RuleLine(const BoardCheck& check) {
  if (check.rule) {
    const std::string told = std::string("rule: ") + RuleTitle(*check.rule);
    return told + (*check.rule == FretRule::Equal ? " (the rule of 17.817 is the same to within 1e-8)\n" : "\n");
  }
  std::vector<FretRule> alike = {check.fits.front().rule};
  alike.insert(alike.end(), check.tiedWith.begin(), check.tiedWith.end());
  const bool equal = std::any_of(alike.begin(), alike.end(), IsEqual);
  std::string line = "rule: cannot tell: ";
  if (equal) line += std::string(RuleTitle(FretRule::Equal)) + " (the rule of 17.817 agrees)";
  for (const FretRule rule : alike) {
    if (!IsEqual(rule)) line += std::string(line.back() == ' ' ? "" : ", ") + RuleTitle(rule);
  }
  return line + " fit the measurements alike\n";
}

// A move as the repairer makes it: "the saddle 1.234 mm away from the nut".
std::string MoveText(const PlayingCure& cure, MeasureUnit unit) {
  const auto length = [&](double mm) {
    return FixedNumber(FromMillimetres(std::abs(mm), unit), PlacesOf(unit)) + " " + UnitSymbol(unit);
  };
  if (cure.nutMm != 0)
    return "move the nut " + length(cure.nutMm) + (cure.nutMm > 0 ? " toward the saddle" : " away from the saddle");
  return "move the saddle " + length(cure.saddleMm) + (cure.saddleMm >= 0 ? " away from the nut" : " toward the nut");
}

std::string FretList(const std::vector<int>& frets) {
  std::string list;
  for (std::size_t i = 0; i < frets.size(); ++i) {
    list += (i == 0 ? "" : i + 1 == frets.size() ? " and " : ", ") + std::to_string(frets[i]);
  }
  return (frets.size() == 1 ? "fret " : "frets ") + list;
}

std::string CureText(const PlayingCure& cure, MeasureUnit unit) {
  const std::string move = MoveText(cure, unit);
  const std::string what = cure.kind == CureKind::Refret ? "refret " + FretList(cure.frets) + ", and " + move : move;
  return what + ": worst " + FixedNumber(cure.worstCents, 2) + " cents, RMS " + FixedNumber(cure.rmsCents, 2);
}

// How the board plays against equal temperament, and the cures for it, the fewest cents left first.
std::string PlaysText(const BoardCheck& check, MeasureUnit unit) {
  const AsItPlays& plays = check.plays;
  std::string text = "as it plays against equal temperament: worst " + FixedNumber(std::abs(plays.worstCents), 2) +
                     (plays.worstCents < 0 ? " cents flat" : " cents sharp") + " at fret " +
                     std::to_string(plays.worstFret) + ", RMS " + FixedNumber(plays.rmsCents, 2) +
                     " cents\ncures, by the cents they leave:\n";
  for (const PlayingCure& cure : plays.cures) text += "  " + CureText(cure, unit) + "\n";
  return text;
}

// What a repairer reads first: each check's verdict, how it plays and the cure that leaves
// the fewest cents.
std::vector<std::string> BoardHeadline(const std::vector<BoardCheck>& checks, MeasureUnit unit) {
  std::vector<std::string> headline;
  for (const BoardCheck& check : checks) {
    const std::string string = check.string == 0 ? "" : "string " + std::to_string(check.string) + ": ";
    std::string verdict = RuleLine(check);
    verdict.pop_back();
    headline.push_back(string + verdict);
    const AsItPlays& plays = check.plays;
    headline.push_back(string + "it plays " + FixedNumber(std::abs(plays.worstCents), 2) +
                       (plays.worstCents < 0 ? " cents flat" : " cents sharp") + " at fret " +
                       std::to_string(plays.worstFret) + ", its worst");
    headline.push_back(string + "cure: " + CureText(plays.cures.front(), unit));
  }
  return headline;
}

// Each board as measured, nut to saddle: the frets worth moving against their rule or that
// the cure refrets, and those cut off their rule, marked.
std::vector<ReportBoard> BoardsDrawn(const std::vector<BoardCheck>& checks) {
  std::vector<ReportBoard> boards;
  for (const BoardCheck& check : checks) {
    const RuleFit& fit = ReportedFit(check);
    std::vector<int> refretted;
    for (const PlayingCure& cure : check.plays.cures) {
      if (cure.kind == CureKind::Refret) refretted = cure.frets;
    }
    ReportBoard board{
        check.string == 0 ? "the board" : "string " + std::to_string(check.string), fit.scaleMm + fit.offsetMm, {}};
    for (const CheckedFret& fret : fit.frets) {
      const bool refret =
          fret.worthMoving || std::find(refretted.begin(), refretted.end(), fret.fret) != refretted.end();
      board.frets.push_back({fret.fret,
                             check.from == MeasuredFrom::Bridge ? board.lengthMm - fret.measuredMm : fret.measuredMm,
                             refret        ? FretMark::Refret
                             : fret.cutOff ? FretMark::CutOff
                                           : FretMark::None});
    }
    boards.push_back(std::move(board));
  }
  return boards;
}

// The frets that stand out of their rule's fit though within the tolerance: a slot cut off
// its rule.
std::string CutOffText(const RuleFit& fit, MeasureUnit unit, double standardErrors) {
  std::string text;
  for (const CheckedFret& fret : fit.frets) {
    if (!fret.cutOff) continue;
    text += "\n  fret " + std::to_string(fret.fret) + ": " +
            SignedNumber(FromMillimetres(fret.errorMm, unit), PlacesOf(unit)) + " " + UnitSymbol(unit) + ", " +
            SignedNumber(fret.errorCents, 2) + " cents, " + FixedNumber(fret.standardErrors, 1) + " standard errors";
  }
  return "cut off the rule (more than " + ExactNumber(standardErrors) +
         " standard errors of its own from the others' fit, within the tolerance):" + (text.empty() ? " none" : text) +
         "\n";
}

// One check's part of the text: its rule, its fits, each fret.
std::string TextOf(const BoardCheck& check, MeasureUnit unit, const CheckLimits& limits) {
  const RuleFit& fit = ReportedFit(check);
  const int places = PlacesOf(unit);
  const auto length = [&](double mm) { return FixedNumber(FromMillimetres(mm, unit), places); };
  const std::string symbol = UnitSymbol(unit);
  const char* end = check.from == MeasuredFrom::Bridge ? "the saddle's face" : "the nut's face";
  std::string text = RuleLine(check);
  text += std::string("by ") + RuleTitle(fit.rule) + ", scale " + length(fit.scaleMm) + " " + symbol + " +/- " +
          length(fit.scaleError) + " (99 %: " + length(fit.scaleMm - fit.interval * fit.scaleError) + " to " +
          length(fit.scaleMm + fit.interval * fit.scaleError) + ")\n";
  text += std::string(end) + " " + length(std::abs(fit.offsetMm)) + " " + symbol +
          (fit.offsetMm >= 0 ? " behind" : " ahead of") + " the rule's, +/- " + length(fit.offsetError) +
          " (99 %: " + length(fit.interval * fit.offsetError) + ")\n";
  text += "scatter of the frets about the rule: " + length(fit.residualMm) + " " + symbol + "\n";
  text += PlaysText(check, unit) + "\nrule                 scale     scatter\n";
  for (const RuleFit& each : check.fits) {
    std::string name = RuleTitle(each.rule);
    name.resize(20, ' ');
    text += name + " " + length(each.scaleMm) + "  " + length(each.residualMm) + "\n";
  }
  text += std::string("\nagainst ") + RuleTitle(fit.rule) + ", fitted to the other frets:\n";
  text += "fret   measured      ideal      error    cents  +/-cents  from equal\n";
  std::string moving;
  for (const CheckedFret& fret : fit.frets) {
    std::string row = std::to_string(fret.fret);
    const auto column = [&row](const std::string& value, std::size_t width) {
      row += std::string(width > value.size() ? width - value.size() : 1, ' ') + value;
    };
    row.insert(0, std::string(4 - std::min<std::size_t>(4, row.size()), ' '));
    column(length(fret.measuredMm), 11);
    column(length(fret.idealMm), 11);
    column(SignedNumber(FromMillimetres(fret.errorMm, unit), places), 11);
    column(SignedNumber(fret.errorCents, 2), 9);
    column(FixedNumber(fret.centsUncertainty, 2), 10);
    column(SignedNumber(fret.fromEqualCents, 2), 12);
    if (fret.worthMoving) row += "  move";
    if (fret.cutOff) row += "  cut";
    text += row + "\n";
    if (fret.worthMoving) moving += (moving.empty() ? "" : ", ") + std::to_string(fret.fret);
  }
  text += "(cents: what the error does to the note; from equal: how the note plays against equal temperament)\n";
  text += "\nworth moving (off by more than " + ExactNumber(limits.toleranceCents) +
          " cents): " + (moving.empty() ? "none" : moving) + "\n";
  return text + CutOffText(fit, unit, limits.standardErrors);
}

std::string TextOf(const std::vector<BoardCheck>& checks, MeasureUnit unit, const CheckLimits& limits) {
  const BoardCheck& first = checks.front();
  const std::size_t frets = ReportedFit(first).frets.size();
  std::string text = "TALVO check: ";
  if (first.string == 0) {
    text +=
        std::to_string(frets) + " frets measured from the " + FromWord(first.from) + ", in " + UnitName(unit) + "\n";
    return text + TextOf(first, unit, limits);
  }
  text += std::to_string(checks.size()) + " strings measured from the " + FromWord(first.from) + ", in " +
          UnitName(unit) + "\n";
  for (const BoardCheck& check : checks) {
    text += "\nstring " + std::to_string(check.string) + ", " + std::to_string(ReportedFit(check).frets.size()) +
            " frets:\n" + TextOf(check, unit, limits);
  }
  return text;
}

std::string CsvOf(const std::vector<BoardCheck>& checks) {
  std::string csv =
      "string,fret,measured_mm,ideal_mm,error_mm,error_cents,cents_uncertainty,from_equal_cents,worth_moving,"
      "standard_errors,fitted,cut_off\n";
  for (const BoardCheck& check : checks) {
    const std::string string = check.string == 0 ? "" : std::to_string(check.string);
    for (const CheckedFret& fret : ReportedFit(check).frets) {
      csv += string + "," + std::to_string(fret.fret) + "," + FixedNumber(fret.measuredMm, 4) + "," +
             FixedNumber(fret.idealMm, 4) + "," + FixedNumber(fret.errorMm, 4) + "," + FixedNumber(fret.errorCents, 3) +
             "," + FixedNumber(fret.centsUncertainty, 3) + "," + FixedNumber(fret.fromEqualCents, 3) + "," +
             (fret.worthMoving ? "yes" : "no") + "," + FixedNumber(fret.standardErrors, 2) + "," +
             (fret.fitted ? "yes" : "no") + "," + (fret.cutOff ? "yes" : "no") + "\n";
    }
  }
  return csv;
}

nlohmann::ordered_json JsonOf(const BoardCheck& check) {
  using Json = nlohmann::ordered_json;
  Json fits = Json::array();
  for (const RuleFit& fit : check.fits) {
    fits.push_back({{"rule", RuleWord(fit.rule)},
                    {"scale_mm", fit.scaleMm},
                    {"scale_error_mm", fit.scaleError},
                    {"offset_mm", fit.offsetMm},
                    {"offset_error_mm", fit.offsetError},
                    {"interval_factor_99", fit.interval},
                    {"scatter_mm", fit.residualMm}});
  }
  Json frets = Json::array();
  for (const CheckedFret& fret : ReportedFit(check).frets) {
    frets.push_back({{"fret", fret.fret},
                     {"measured_mm", fret.measuredMm},
                     {"ideal_mm", fret.idealMm},
                     {"error_mm", fret.errorMm},
                     {"error_cents", fret.errorCents},
                     {"cents_uncertainty", fret.centsUncertainty},
                     {"from_equal_cents", fret.fromEqualCents},
                     {"worth_moving", fret.worthMoving},
                     {"standard_errors", fret.standardErrors},
                     {"fitted", fret.fitted},
                     {"cut_off", fret.cutOff}});
  }
  Json cures = Json::array();
  for (const PlayingCure& cure : check.plays.cures) {
    cures.push_back({{"cure", cure.kind == CureKind::Saddle ? "saddle"
                              : cure.kind == CureKind::Nut  ? "nut"
                                                            : "refret"},
                     {"saddle_move_mm", cure.saddleMm},
                     {"nut_move_mm", cure.nutMm},
                     {"frets", cure.frets},
                     {"worst_cents", cure.worstCents},
                     {"rms_cents", cure.rmsCents}});
  }
  const Json plays = {{"worst_cents", check.plays.worstCents},
                      {"worst_fret", check.plays.worstFret},
                      {"rms_cents", check.plays.rmsCents},
                      {"cures", cures}};
  Json tied = Json::array();
  for (const FretRule rule : check.tiedWith) tied.push_back(RuleWord(rule));
  return {{"string", check.string == 0 ? Json(nullptr) : Json(check.string)},
          {"rule", check.rule ? Json(RuleWord(*check.rule)) : Json(nullptr)},
          {"tied_with", tied},
          {"reported_rule", RuleWord(ReportedFit(check).rule)},
          {"fits", fits},
          {"frets", frets},
          {"as_it_plays", plays}};
}

std::string JsonOf(const std::vector<BoardCheck>& checks, MeasureUnit unit, const CheckLimits& limits) {
  using Json = nlohmann::ordered_json;
  Json each = Json::array();
  for (const BoardCheck& check : checks) each.push_back(JsonOf(check));
  const Json report = {{"measured_from", FromWord(checks.front().from)},
                       {"unit", UnitSymbol(unit)},
                       {"tolerance_cents", limits.toleranceCents},
                       {"standard_errors", limits.standardErrors},
                       {"checks", each}};
  return report.dump(2) + "\n";
}

// What the model leaves out, said wherever its setbacks are shown.
std::vector<std::string> ModelNotes(const IntonationCheck& check, const InstrumentSetup& setup) {
  std::vector<std::string> notes = {
      "the model leaves out finger pressure, the strings' angles over the nut and the saddle, and friction"};
  const bool nylon = std::any_of(setup.strings.begin(), setup.strings.end(),
                                 [](const StringSpec& string) { return string.modulusApproximate; });
  if (nylon) notes.emplace_back("nylon's modulus, 2.2 GPa, is approximate: it varies with the maker and the string");
  if (std::any_of(check.strings.begin(), check.strings.end(),
                  [](const StringCure& string) { return string.nutFitted; })) {
    notes.emplace_back("the nut's move leaves out the pull of the fretting finger, which makes a maker's larger");
  }
  return notes;
}

// "move the nut 0.31 mm toward the saddle", a line a cure; none where nothing is worth moving.
const char* VerdictWord(MoveVerdict verdict) {
  return verdict == MoveVerdict::Worth            ? "worth"
         : verdict == MoveVerdict::UnderTolerance ? "under the tolerance"
                                                  : "inside its interval";
}

// Each move the cure leaves out, and why: it changes no note by more than the tolerance,
// or the readings do not tell it from none (it lies inside its 99 % interval).
std::string LeftOutText(const IntonationCheck& check, const InstrumentSetup& setup, MeasureUnit unit) {
  const auto length = [unit](double mm) {
    return SignedNumber(FromMillimetres(mm, unit), PlacesOf(unit)) + " " + UnitSymbol(unit);
  };
  const auto why = [&](MoveVerdict verdict, double errorMm, double interval) {
    return verdict == MoveVerdict::UnderTolerance
               ? "it changes no note by more than " + ExactNumber(setup.toleranceCents) + " cents"
               : "inside its 99 % interval, +/- " +
                     FixedNumber(FromMillimetres(interval * errorMm, unit), PlacesOf(unit));
  };
  std::string text;
  for (const StringCure& string : check.strings) {
    const std::string name = "string " + std::to_string(string.string) + " (" + string.pitch + ")";
    if (!string.saddleWorth) {
      text += "  the saddle of " + name + ", " + length(string.saddleMoveMm) + ": " +
              why(string.saddleVerdict, string.saddleNowError, string.interval) + "\n";
    }
    if (string.nutFitted && !string.nutWorth) {
      text += "  the nut at " + name + ", " + length(string.nutMoveMm) + ": " +
              why(string.nutVerdict, string.nutNowError, string.interval) + "\n";
    }
  }
  return text.empty() ? "" : "\nleft out of the cure:\n" + text;
}

std::vector<std::string> CureLines(const IntonationCheck& check, MeasureUnit unit) {
  const auto length = [unit](double mm) {
    return FixedNumber(FromMillimetres(std::abs(mm), unit), PlacesOf(unit)) + " " + UnitSymbol(unit);
  };
  std::vector<std::string> lines;
  const auto towardSaddle = [](double mm) { return mm >= 0 ? " toward the saddle" : " away from the saddle"; };
  if (check.nutMoveMm) lines.push_back("move the nut " + length(*check.nutMoveMm) + towardSaddle(*check.nutMoveMm));
  for (const StringCure& string : check.strings) {
    if (check.nutMoveMm || !string.nutWorth) continue;
    lines.push_back("move the nut at string " + std::to_string(string.string) + " (" + string.pitch + ") " +
                    length(string.nutMoveMm) + towardSaddle(string.nutMoveMm));
  }
  for (const StringCure& string : check.strings) {
    if (!string.saddleWorth) continue;
    lines.push_back("move the saddle of string " + std::to_string(string.string) + " (" + string.pitch + ") " +
                    length(string.saddleMoveMm) +
                    (string.saddleMoveMm >= 0 ? " away from the nut" : " toward the nut"));
  }
  if (!check.refret.empty()) {
    std::string frets;
    for (const int fret : check.refret) frets += (frets.empty() ? "" : ", ") + std::to_string(fret);
    lines.push_back((check.refret.size() == 1 ? "refret fret " : "refret frets ") + frets);
  }
  return lines;
}

// A row of right-aligned columns, each at least a blank from the one before it.
class ColumnRow {
 public:
  explicit ColumnRow(std::string start = {}) : row_(std::move(start)) {}
  void Add(const std::string& value, std::size_t width) {
    row_ += std::string(width > value.size() ? width - value.size() : 1, ' ') + value;
  }
  const std::string& Text() const { return row_; }

 private:
  std::string row_;
};

// Each string's saddle and nut, as fitted and as the cure moves them.
std::string StringCuresText(const IntonationCheck& check, MeasureUnit unit) {
  const int places = PlacesOf(unit);
  const auto length = [&](double mm) { return FixedNumber(FromMillimetres(mm, unit), places); };
  const auto signedLength = [&](double mm) { return SignedNumber(FromMillimetres(mm, unit), places); };
  std::string text =
      "\nstring  pitch   saddle now        +/-       move     nut now        +/-       move   RMS now  RMS after\n";
  for (const StringCure& string : check.strings) {
    std::string number = std::to_string(string.string);
    number.insert(0, std::string(6 - std::min<std::size_t>(6, number.size()), ' '));
    std::string pitch = string.pitch;
    pitch.resize(std::max<std::size_t>(pitch.size(), 6), ' ');
    ColumnRow row(number + "  " + pitch);
    row.Add(signedLength(string.saddleNowMm), 12);
    row.Add(string.freedom > 0 ? length(string.saddleNowError) : "-", 11);
    row.Add(signedLength(string.saddleMoveMm), 11);
    row.Add(string.nutFitted ? signedLength(string.nutNowMm) : "-", 12);
    row.Add(string.nutFitted && string.freedom > 0 ? length(string.nutNowError) : "-", 11);
    row.Add(string.nutFitted ? signedLength(string.nutMoveMm) : "-", 11);
    row.Add(FixedNumber(string.rmsBefore, 2), 10);
    row.Add(FixedNumber(string.rmsAfter, 2), 11);
    text += row.Text() + (string.saddleWorth || string.nutWorth ? "  move\n" : "\n");
  }
  return text;
}

// Each reading as measured, fitted and after the cure, with its fret's error.
std::string ReadingsText(const IntonationCheck& check) {
  std::string text = "\nstring  fret  measured    fitted     after  fret error  +/-cents\n";
  for (const StringCure& string : check.strings) {
    for (const CheckedReading& reading : string.readings) {
      ColumnRow row;
      row.Add(std::to_string(string.string), 6);
      row.Add(std::to_string(reading.fret), 6);
      row.Add(SignedNumber(reading.measuredCents, 2), 10);
      row.Add(SignedNumber(reading.fittedCents, 2), 10);
      row.Add(SignedNumber(reading.afterCents, 2), 10);
      row.Add(reading.judged ? SignedNumber(reading.fretCents, 2) : "-", 12);
      row.Add(FixedNumber(reading.uncertainty, 2), 10);
      text += row.Text() + (reading.refret ? "  refret\n" : "\n");
    }
  }
  return text;
}

std::string IntonationTextOf(const IntonationCheck& check, const InstrumentSetup& setup, MeasureUnit unit) {
  const int places = PlacesOf(unit);
  const auto length = [&](double mm) { return FixedNumber(FromMillimetres(mm, unit), places); };
  const std::string symbol = UnitSymbol(unit);
  std::size_t count = 0;
  for (const StringCure& string : check.strings) count += string.readings.size();
  std::string text =
      "TALVO check: " + std::to_string(count) + " tuner's readings on " + std::to_string(check.strings.size()) +
      (check.strings.size() == 1 ? " string" : " strings") +
      (setup.against == TunedAgainst::Harmonic ? ", against the octave harmonics" : ", against the open strings") +
      "\nscale " + length(setup.scaleMm) + " " + symbol + ", action " + length(setup.action.nutMm) + " " + symbol +
      " at the nut and " + length(setup.action.saddleMm) + " " + symbol + " at the saddle\n";
  text += StringCuresText(check, unit);
  text +=
      "(the saddle now: behind its nominal place, its move away from the nut; the nut now: toward the saddle,\n"
      "its move toward the saddle; a string read at one fret has no nut of its own fitted; RMS in cents)\n\ncure";
  const auto cures = CureLines(check, unit);
  if (cures.empty()) {
    text += ": none the readings support (no move changes a note by more than " + ExactNumber(setup.toleranceCents) +
            " cents, no fret is off by more)\n";
  } else {
    text += ":\n";
    for (const std::string& line : cures) text += "  " + line + "\n";
  }
  text += LeftOutText(check, setup, unit);
  text += ReadingsText(check);
  text += "(cents; after: once the moves are made; fret error: against the fit to the other readings)\n\n";
  for (const std::string& note : ModelNotes(check, setup)) text += "note: " + note + "\n";
  return text;
}

std::string IntonationCsvOf(const IntonationCheck& check) {
  std::string csv = "string,fret,measured_cents,fitted_cents,after_cents,fret_error_cents,cents_uncertainty,refret\n";
  for (const StringCure& string : check.strings) {
    for (const CheckedReading& reading : string.readings) {
      csv += std::to_string(string.string) + "," + std::to_string(reading.fret) + "," +
             FixedNumber(reading.measuredCents, 3) + "," + FixedNumber(reading.fittedCents, 3) + "," +
             FixedNumber(reading.afterCents, 3) + "," + (reading.judged ? FixedNumber(reading.fretCents, 3) : "") +
             "," + FixedNumber(reading.uncertainty, 3) + "," + (reading.refret ? "yes" : "no") + "\n";
    }
  }
  return csv;
}

std::string IntonationJsonOf(const IntonationCheck& check, const InstrumentSetup& setup, MeasureUnit unit) {
  using Json = nlohmann::ordered_json;
  Json strings = Json::array();
  for (const StringCure& string : check.strings) {
    Json readings = Json::array();
    for (const CheckedReading& reading : string.readings) {
      readings.push_back({{"fret", reading.fret},
                          {"measured_cents", reading.measuredCents},
                          {"fitted_cents", reading.fittedCents},
                          {"after_cents", reading.afterCents},
                          {"fret_error_cents", reading.judged ? Json(reading.fretCents) : Json(nullptr)},
                          {"cents_uncertainty", reading.uncertainty},
                          {"refret", reading.refret}});
    }
    const auto judged = [&string](double value) { return string.freedom > 0 ? Json(value) : Json(nullptr); };
    const auto nut = [&string](Json value) { return string.nutFitted ? value : Json(nullptr); };
    strings.push_back({{"string", string.string},
                       {"pitch", string.pitch},
                       {"freedom", string.freedom},
                       {"interval_factor_99", judged(string.interval)},
                       {"saddle_now_mm", string.saddleNowMm},
                       {"saddle_now_error_mm", judged(string.saddleNowError)},
                       {"saddle_move_mm", string.saddleMoveMm},
                       {"saddle_worth_moving", string.saddleWorth},
                       {"saddle_verdict", VerdictWord(string.saddleVerdict)},
                       {"nut_now_mm", nut(string.nutNowMm)},
                       {"nut_now_error_mm", nut(judged(string.nutNowError))},
                       {"nut_move_mm", nut(string.nutMoveMm)},
                       {"nut_worth_moving", string.nutWorth},
                       {"nut_verdict", string.nutFitted ? Json(VerdictWord(string.nutVerdict)) : Json(nullptr)},
                       {"rms_before_cents", string.rmsBefore},
                       {"rms_after_cents", string.rmsAfter},
                       {"readings", readings}});
  }
  const Json report = {{"measured", "tuner"},
                       {"against", setup.against == TunedAgainst::Harmonic ? "harmonic" : "open"},
                       {"unit", UnitSymbol(unit)},
                       {"scale_mm", setup.scaleMm},
                       {"action_nut_mm", setup.action.nutMm},
                       {"action_saddle_mm", setup.action.saddleMm},
                       {"tolerance_cents", setup.toleranceCents},
                       {"nut_move_mm", check.nutMoveMm ? Json(*check.nutMoveMm) : Json(nullptr)},
                       {"strings", strings},
                       {"cure", CureLines(check, unit)},
                       {"refret", check.refret},
                       {"notes", ModelNotes(check, setup)}};
  return report.dump(2) + "\n";
}

}  // namespace

std::string CheckReportOf(const std::vector<BoardCheck>& checks, MeasureUnit unit, const CheckLimits& limits,
                          CheckFormat format, PaperSize paper) {
  switch (format) {
    case CheckFormat::Csv: return CsvOf(checks);
    case CheckFormat::Json: return JsonOf(checks, unit, limits);
    case CheckFormat::Pdf: {
      CentsPlot plot{std::string("each fret's error against ") + RuleTitle(ReportedFit(checks.front()).rule) +
                         ", cents (sharp up), fitted to the other frets; the band: " +
                         ExactNumber(limits.toleranceCents) + " cents either way",
                     limits.toleranceCents,
                     {}};
      for (const BoardCheck& check : checks) {
        CentsSeries series{check.string == 0 ? "each fret" : "string " + std::to_string(check.string), {}};
        for (const CheckedFret& fret : ReportedFit(check).frets)
          series.points.push_back({fret.fret, fret.errorCents, fret.centsUncertainty});
        plot.series.push_back(std::move(series));
      }
      return ReportPdfOf("TALVO check of a measured board", BoardHeadline(checks, unit), plot, BoardsDrawn(checks),
                         TextOf(checks, unit, limits), paper);
    }
    case CheckFormat::Text: break;
  }
  return TextOf(checks, unit, limits);
}

std::string IntonationReportOf(const IntonationCheck& check, const InstrumentSetup& setup, MeasureUnit unit,
                               CheckFormat format, PaperSize paper) {
  switch (format) {
    case CheckFormat::Csv: return IntonationCsvOf(check);
    case CheckFormat::Json: return IntonationJsonOf(check, setup, unit);
    case CheckFormat::Pdf: {
      CentsPlot plot{
          "each reading, cents (sharp up); the band: " + ExactNumber(setup.toleranceCents) + " cents either way",
          setup.toleranceCents,
          {}};
      for (const StringCure& string : check.strings) {
        CentsSeries series{"string " + std::to_string(string.string) + " (" + string.pitch + ")", {}};
        for (const CheckedReading& reading : string.readings)
          series.points.push_back({reading.fret, reading.measuredCents, 0});
        plot.series.push_back(std::move(series));
      }
      std::vector<std::string> headline = {"cure:"};
      for (const std::string& line : CureLines(check, unit)) headline.push_back("  " + line);
      if (headline.size() == 1) headline = {"cure: none the readings support"};
      return ReportPdfOf("TALVO check of a tuner's readings", headline, plot, {}, IntonationTextOf(check, setup, unit),
                         paper);
    }
    case CheckFormat::Text: break;
  }
  return IntonationTextOf(check, setup, unit);
}

}  // namespace talvo
