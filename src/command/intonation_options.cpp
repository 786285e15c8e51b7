// Option texts to the intonation's values: the string set, the action, the fit, the
// setbacks a maker gives and the errors he measured.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "command/request_options.h"
#include "formats/table_formats.h"
#include "frets/compensation.h"
#include "frets/option_names.h"
#include "frets/string_tuning.h"
#include "frets/temperament.h"
#include "measure/outside_text.h"

namespace talvo {
namespace {

// "+3", "-1.5", "4": cents.
std::optional<double> Cents(std::string_view text) {
  const CheckedNumber cents = NumberOf(text);
  if (!cents) return std::nullopt;
  return cents->value;
}

std::optional<Refusal> ApplySetbacks(const IntonationTexts& texts, Intonation& intonation, int strings) {
  if (texts.saddleSetback) {
    const std::vector<std::string_view> items = ListItems(*texts.saddleSetback);
    if (items.size() > 2)
      return Refusal{kSaddleSetbackOption,
                     QuotedText(*texts.saddleSetback) + " is not one setback or two, treble,bass"};
    std::vector<Length> values;
    for (const std::string_view item : items) {
      const auto length = LengthOption(item);
      if (!length) return length.refusal().For(kSaddleSetbackOption);
      if (std::abs(length->Mm()) >= 50) return Refusal{kSaddleSetbackOption, QuotedText(item) + " is not under 50 mm"};
      values.push_back(*length);
    }
    intonation.givenSetback = std::pair{values.front(), values.back()};
  }
  if (texts.measured12) {
    for (const std::string_view item : ListItems(*texts.measured12)) {
      const auto cents = Cents(item);
      if (!cents || std::abs(*cents) > 100)
        return Refusal{kMeasured12Option, QuotedText(item) + " is not cents from -100 to +100, such as +3"};
      intonation.measured12Cents.push_back(*cents);
    }
    if (intonation.measured12Cents.size() != static_cast<std::size_t>(strings)) {
      return Refusal{kMeasured12Option, "gives " + std::to_string(intonation.measured12Cents.size()) +
                                            " strings, not the " + std::to_string(strings) +
                                            " of the board: give one a string, bass to treble"};
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<Refusal> ApplyAction(const IntonationTexts& texts, Intonation& intonation, double shortestScaleMm) {
  if (texts.action12 && texts.saddleHeight)
    return Refusal{kAction12Option,
                   std::string("give ") + kAction12Option + " or " + kSaddleHeightOption + ", not both"};
  Length action12 = (intonation.saddleHeight + intonation.actionNut) / 2;
  for (const auto& [text, option, value] :
       {std::tuple{&texts.actionNut, kActionNutOption, &intonation.actionNut},
        std::tuple{&texts.action12, kAction12Option, &action12},
        std::tuple{&texts.saddleHeight, kSaddleHeightOption, &intonation.saddleHeight}}) {
    if (!*text) continue;
    const auto length = LengthOption(**text);
    if (!length) return length.refusal().For(option);
    const double most = shortestScaleMm / 20;  // a string a twentieth of its length above the frets plays nothing
    const double millimetres = length->Mm();
    if (!(millimetres >= 0 && millimetres < most)) {
      return Refusal{option, QuotedText(**text) + " is not from 0 to under " + FixedNumber(most, 1) +
                                 " mm, a twentieth of the shortest scale"};
    }
    *value = *length;
  }
  if (!texts.saddleHeight) intonation.saddleHeight = action12 * 2 - intonation.actionNut;
  if (!(intonation.saddleHeight.Mm() > 0)) {
    return Refusal{texts.action12 ? kAction12Option : kActionNutOption,
                   "puts the string at the saddle no higher than the frets: "
                   "the action at fret 12 must be over half the nut's"};
  }
  return std::nullopt;
}

namespace {

// Each string's open pitch class, from --tuning's notes or else the string set's.
Checked<std::vector<int>> OpenPitchClasses(const std::optional<std::string>& tuning,
                                           const std::vector<StringSpec>& set) {
  std::vector<int> classes;
  if (tuning) {
    for (const std::string_view item : ListItems(*tuning)) {
      const auto note = SemitonesOfNote(item);
      if (!note)
        return Refusal{.why = std::string("needs the strings' notes: give ") + kTuningOption +
                              " as notes, such as E2,A2,D3,G3,B3,E4"};
      classes.push_back(*note % 12);
    }
    return classes;
  }
  for (const StringSpec& string : set) {
    const auto note = SemitonesOfNote(string.pitch);
    if (!note)
      return Refusal{.why = std::string(std::string("needs the strings' notes: give ") + kTuningOption +
                                        " E2,A2,... or a string set whose pitches are notes")};
    classes.push_back(*note % 12);
  }
  return classes;
}

// A temperament by note: for compensated frets of twelve equal semitones, on strings whose notes are known.
std::optional<Refusal> ApplyTemperament(const RequestTexts& texts, WorkshopRequest& request, Intonation& intonation) {
  if (!texts.intonation.temper) return std::nullopt;
  if (!intonation.compensateFrets)
    return Refusal{kTemperOption,
                   std::string("is for ") + kCompensateFretsOption + ": straight frets cannot temper each note"};
  const auto* divisions = std::get_if<EqualDivisions>(&request.tuning);
  if (divisions == nullptr || divisions->steps != 12 || divisions->period != 2 || request.justMode) {
    return Refusal{kTemperOption, std::string("offsets the twelve equal semitones: not with ") + kScalaOption + ", " +
                                      kDivisionsOption + " or " + kIntonationOption + " just"};
  }
  auto temperament = TemperamentFileOption(*texts.intonation.temper, texts.givenFiles);
  if (!temperament) return temperament.refusal().For(kTemperOption);
  auto classes = OpenPitchClasses(texts.board.tuning, intonation.strings);
  if (!classes) return classes.refusal().For(kTemperOption);
  intonation.temperament = *temperament;
  intonation.openPitchClasses = *std::move(classes);
  return std::nullopt;
}

}  // namespace

std::optional<Refusal> ApplyIntonation(const RequestTexts& requestTexts, WorkshopRequest& request,
                                       std::vector<StringSpec> stringSet) {
  const IntonationTexts& texts = requestTexts.intonation;
  Intonation intonation;
  const int strings = request.strings->count;
  intonation.strings = std::move(stringSet);
  if (texts.stringSet) intonation.source = ScalaSourceName(*texts.stringSet);
  if (auto refusal = ApplyAction(texts, intonation, ShortestScaleMm(request))) return refusal;
  if (texts.fitFrets) {
    const int frets = WholeNumberOf(*texts.fitFrets).value_or(0);
    if (frets < 1 || frets > request.fretCount) {
      return Refusal{kFitFretsOption, QuotedText(*texts.fitFrets) + " is not a number of frets from 1 to " +
                                          std::to_string(request.fretCount)};
    }
    intonation.fitFrets = frets;
  }
  intonation.fitFrets = std::min(intonation.fitFrets, request.fretCount);
  intonation.compensateNut = texts.compensateNut;
  intonation.compensateFrets = texts.compensateFrets;
  if (auto refusal = ApplySetbacks(texts, intonation, strings)) return refusal;
  if (intonation.compensateNut && intonation.strings.empty())
    return Refusal{kCompensateNutOption, std::string("the nut's compensation needs a ") + kStringSetOption};
  if (intonation.compensateFrets && intonation.strings.empty()) {
    return Refusal{kCompensateFretsOption, std::string("the frets' compensation needs a ") + kStringSetOption +
                                               ": the strings' model places them"};
  }
  if (auto refusal = ApplyTemperament(requestTexts, request, intonation)) return refusal;
  request.intonation = std::move(intonation);
  return std::nullopt;
}

}  // namespace talvo
