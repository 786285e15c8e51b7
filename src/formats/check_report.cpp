// The check's report in its three forms, each from the same fits.
#include "formats/check_report.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "formats/report_pdf.h"
#include "formats/report_text.h"
#include "measure/number_text.h"

namespace talvo {
namespace {

const char* RuleTitle(FretRule rule) { return NamedOf(kRuleWords, rule)->title; }
const char* RuleWord(FretRule rule) { return NamedOf(kRuleWords, rule)->word; }

const char* FromWord(MeasuredFrom from) {
  return from == MeasuredFrom::Bridge ? "bridge" : from == MeasuredFrom::Gap ? "gaps" : "nut";
}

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
  std::string model;
  for (const std::string& pitch : plays.strings) model += (model.empty() ? "" : " ") + pitch;
  std::string text =
      "as it plays against equal temperament" + (model.empty() ? std::string() : " (the string model: " + model + ")") +
      ": worst " + FixedNumber(std::abs(plays.worstCents), 2) +
      (plays.worstCents < 0 ? " cents flat" : " cents sharp") + " at fret " + std::to_string(plays.worstFret) +
      ", RMS " + FixedNumber(plays.rmsCents, 2) + " cents\ncures, by the cents they leave:\n";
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
    ColumnRow row;
    row.Add(std::to_string(fret.fret), 4);
    row.Add(length(fret.measuredMm), 11);
    row.Add(length(fret.idealMm), 11);
    row.Add(SignedNumber(FromMillimetres(fret.errorMm, unit), places), 11);
    row.Add(SignedNumber(fret.errorCents, 2), 9);
    row.Add(FixedNumber(fret.centsUncertainty, 2), 10);
    row.Add(SignedNumber(fret.fromEqualCents, 2), 12);
    text += row.Text() + (fret.worthMoving ? "  move" : "") + (fret.cutOff ? "  cut" : "") + "\n";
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

}  // namespace talvo
