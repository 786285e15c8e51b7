// The check's report in its three forms, each from the same fits.
#include "formats/check_report.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "measure/number_text.h"

namespace talvo {
namespace {

constexpr std::array<Named<FretRule>, 5> kRuleWords = {{{FretRule::Equal, "equal", "equal temperament"},
                                                         {FretRule::Eighteen, "18", "the rule of 18"},
                                                         {FretRule::Rule17817, "17.817", "the rule of 17.817"},
                                                         {FretRule::Rule17835, "17.835", "the rule of 17.835"},
                                                         {FretRule::Scala, "scala", "the Scala tuning"}}};

const char* RuleTitle(FretRule rule) { return NamedOf(kRuleWords, rule)->title; }
const char* RuleWord(FretRule rule) { return NamedOf(kRuleWords, rule)->word; }

const char* FromWord(MeasuredFrom from) {
  return from == MeasuredFrom::Bridge ? "bridge" : from == MeasuredFrom::Gap ? "gaps" : "nut";
}

int PlacesOf(MeasureUnit unit) { return unit == MeasureUnit::Millimetres ? 3 : 4; }

std::string RuleLine(const BoardCheck& check) {
  if (check.rule) {
    const std::string told = std::string("rule: ") + RuleTitle(*check.rule);
    return told + (*check.rule == FretRule::Equal ? " (the rule of 17.817 is the same to within 1e-8)\n" : "\n");
  }
  std::string line = std::string("rule: cannot tell: ") + RuleTitle(check.fits.front().rule);
  for (const FretRule rule : check.tiedWith) line += std::string(", ") + RuleTitle(rule);
  return line + " fit the measurements alike\n";
}

std::string TextOf(const BoardCheck& check, MeasureUnit unit, double toleranceCents) {
  const RuleFit& fit = ReportedFit(check);
  const int places = PlacesOf(unit);
  const auto length = [&](double mm) { return FixedNumber(FromMillimetres(mm, unit), places); };
  const std::string symbol = UnitSymbol(unit);
  const char* end = check.from == MeasuredFrom::Bridge ? "the saddle's face" : "the nut's face";
  std::string text = "TALVO check: " + std::to_string(fit.frets.size()) + " frets measured from the " +
                     FromWord(check.from) + ", in " + UnitName(unit) + "\n" + RuleLine(check);
  text += std::string("by ") + RuleTitle(fit.rule) + ", scale " + length(fit.scaleMm) + " " + symbol + " +/- " +
          length(fit.scaleError) + " (99 %: " + length(fit.scaleMm - fit.interval * fit.scaleError) + " to " +
          length(fit.scaleMm + fit.interval * fit.scaleError) + ")\n";
  text += std::string(end) + " " + length(std::abs(fit.offsetMm)) + " " + symbol +
          (fit.offsetMm >= 0 ? " behind" : " ahead of") + " the rule's, +/- " + length(fit.offsetError) +
          " (99 %: " + length(fit.interval * fit.offsetError) + ")\n";
  text += "scatter of the frets about the rule: " + length(fit.residualMm) + " " + symbol +
          "\n\nrule                 scale     scatter\n";
  for (const RuleFit& each : check.fits) {
    std::string name = RuleTitle(each.rule);
    name.resize(20, ' ');
    text += name + " " + length(each.scaleMm) + "  " + length(each.residualMm) + "\n";
  }
  text += std::string("\nagainst ") + RuleTitle(fit.rule) + ", fitted to the other frets:\n";
  text += "fret   measured      ideal      error    cents  +/-cents\n";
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
    if (fret.worthMoving) row += "  move";
    text += row + "\n";
    if (fret.worthMoving) moving += (moving.empty() ? "" : ", ") + std::to_string(fret.fret);
  }
  text += "\nworth moving (off by more than " + ExactNumber(toleranceCents) +
          " cents): " + (moving.empty() ? "none" : moving) + "\n";
  return text;
}

std::string CsvOf(const RuleFit& fit) {
  std::string csv = "fret,measured_mm,ideal_mm,error_mm,error_cents,cents_uncertainty,worth_moving\n";
  for (const CheckedFret& fret : fit.frets) {
    csv += std::to_string(fret.fret) + "," + FixedNumber(fret.measuredMm, 4) + "," + FixedNumber(fret.idealMm, 4) +
           "," + FixedNumber(fret.errorMm, 4) + "," + FixedNumber(fret.errorCents, 3) + "," +
           FixedNumber(fret.centsUncertainty, 3) + "," + (fret.worthMoving ? "yes" : "no") + "\n";
  }
  return csv;
}

std::string JsonOf(const BoardCheck& check, MeasureUnit unit, double toleranceCents) {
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
                     {"worth_moving", fret.worthMoving}});
  }
  Json tied = Json::array();
  for (const FretRule rule : check.tiedWith) tied.push_back(RuleWord(rule));
  const Json report = {{"measured_from", FromWord(check.from)},
                       {"unit", UnitSymbol(unit)},
                       {"rule", check.rule ? Json(RuleWord(*check.rule)) : Json(nullptr)},
                       {"tied_with", tied},
                       {"reported_rule", RuleWord(ReportedFit(check).rule)},
                       {"tolerance_cents", toleranceCents},
                       {"fits", fits},
                       {"frets", frets}};
  return report.dump(2) + "\n";
}

}  // namespace

const RuleFit& ReportedFit(const BoardCheck& check) {
  // Where the measurements cannot tell, equal temperament is presumed if it is among the rules that fit alike.
  const bool equalTied =
      check.fits.front().rule == FretRule::Equal ||
      std::find(check.tiedWith.begin(), check.tiedWith.end(), FretRule::Equal) != check.tiedWith.end();
  const FretRule reported = check.rule ? *check.rule : equalTied ? FretRule::Equal : check.fits.front().rule;
  for (const RuleFit& fit : check.fits) {
    if (fit.rule == reported) return fit;
  }
  return check.fits.front();
}

std::string CheckReportOf(const BoardCheck& check, MeasureUnit unit, double toleranceCents, CheckFormat format) {
  switch (format) {
    case CheckFormat::Csv: return CsvOf(ReportedFit(check));
    case CheckFormat::Json: return JsonOf(check, unit, toleranceCents);
    case CheckFormat::Text: break;
  }
  return TextOf(check, unit, toleranceCents);
}

}  // namespace talvo
