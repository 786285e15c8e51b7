// Each option checked once, in the order of the help; the options of the other kind of
// measurement refused by name, so that none is silently passed over.
#include "command/check_job.h"

#include <array>
#include <utility>

#include "formats/check_report.h"
#include "frets/option_names.h"
#include "measure/named.h"
#include "measure/number_reader.h"
#include "measure/outside_text.h"

namespace talvo {
namespace {

// InstrumentSetupOf looks the option's text up in this table, so a further TunedAgainst value
// needs a row here and a larger array size.
constexpr std::array<Named<TunedAgainst>, 2> kAgainstWords = {
    {{TunedAgainst::Open, "open", "the open string"}, {TunedAgainst::Harmonic, "harmonic", "the octave harmonic"}}};

// What both kinds of measurement need, gathered before the kind is known. The reports take
// pointers to scala, so this object has to outlive them; CheckReportBytes holds it until they
// return.
struct CommonTexts {
  CheckFormat format = CheckFormat::Text;
  // Stays value-initialised when no paper is named and the format is not PDF.
  PaperSize paper{};  // a PDF's
  CheckLimits limits;
  // Empty means that the report falls back on the board's own unit, or on the unit the scale was
  // given in.
  std::optional<MeasureUnit> unit;
  std::optional<ScalaTuning> scala;
  std::string path;
  std::string text;
};

// The measured file is read last, so a bad option is refused before that file is opened.
Checked<CommonTexts> CommonTextsOf(const CommandTexts& texts) {
  CommonTexts common;
  const auto format = WordOption(kCheckFormatWords, texts.format.value_or("text"));
  if (!format) return format.refusal().For(kFormatOption);
  common.format = *format;
  // A paper that is named is checked whatever the format, so a wrong name is refused even for a
  // text report.
  if (texts.drawing.paper) {
    const auto paper = PaperOption(*texts.drawing.paper);
    if (!paper) return paper.refusal().For(kPaperOption);
    common.paper = PaperSizeOf(*paper);
  } else if (common.format == CheckFormat::Pdf) {
    common.paper = PaperSizeOf(SystemPaper().paper.value_or(Paper::Letter));
  }
  if (texts.tolerance) {
    const auto number = NumberOf(*texts.tolerance);
    // Text that is no number becomes -1, which the range test below refuses, so one message serves
    // both cases.
    common.limits.toleranceCents = number ? number->value : -1;
    // Written as a negated range because every comparison with NaN is false: a NaN is refused too,
    // where testing for < 0 or > 100 would let it through. Both 0 and 100 are accepted.
    if (!(common.limits.toleranceCents >= 0 && common.limits.toleranceCents <= 100)) {
      return Refusal{kToleranceOption, QuotedText(*texts.tolerance) + " is not a number of cents from 0 to 100"};
    }
  }
  if (texts.standardErrors) {
    const auto number = NumberOf(*texts.standardErrors);
    common.limits.standardErrors = number ? number->value : -1;
    // The same negated test with a floor of 2: 1.5 is refused, and so is the -1 that stands for
    // unreadable text.
    if (!(common.limits.standardErrors >= 2 && common.limits.standardErrors <= 100)) {
      return Refusal{kStandardErrorsOption,
                     QuotedText(*texts.standardErrors) + " is not a number of standard errors from 2 to 100"};
    }
  }
  if (texts.request.units) {
    const auto named = UnitsOption(*texts.request.units);
    if (!named) return named.refusal().For(kUnitsOption);
    common.unit = *named;
  }
  // This has to come before texts.measured is dereferenced below.
  if (!texts.measured) {
    return Refusal{"check", std::string(kMeasuredOption) +
                                " is required: the measured board or a tuner's readings, a CSV; see talvo check " +
                                kHelpOption};
  }
  if (texts.request.scala) {
    auto tuning = ScalaFileOption(*texts.request.scala);
    if (!tuning) return tuning.refusal().For(kScalaOption);
    common.scala = *std::move(tuning);
  }
  common.path = *texts.measured;
  // The option's name goes in as an argument, so the refusal is returned as it is, without For().
  auto text = WholeFile(kMeasuredOption, common.path, kLargestMeasuredFile, "a measured file");
  if (!text) return text.refusal();
  common.text = *std::move(text);
  return common;
}

// The first option given that only a tuner's readings use: a board's scale is fitted, and
// it is read by no tuner.
std::optional<std::string> ReadingsOption(const CommandTexts& texts) {
  // With both options given, the scale is the one named, as it comes first in the list.
  for (const auto& [given, name] : {std::pair{texts.request.scale.has_value(), kScaleOption},
                                    std::pair{texts.against.has_value(), kAgainstOption}}) {
    if (given) return name;
  }
  return std::nullopt;
}

// The strings a board is played with, where a string set is given: how it plays is then
// the string model's, with the action given (or the intonation feature's).
Checked<std::optional<PlayingStrings>> PlayingStringsOf(const CommandTexts& texts) {
  // There are three outcomes: a refusal, a success holding an empty optional (no string set), or
  // the strings with their action. A caller has to test both layers.
  const IntonationTexts& intonation = texts.request.intonation;
  if (!intonation.stringSet) {
    // Without a string set these would have no effect, so the first one given is refused by name.
    for (const auto& [given, name] : {std::pair{intonation.actionNut.has_value(), kActionNutOption},
                                      std::pair{intonation.action12.has_value(), kAction12Option},
                                      std::pair{intonation.saddleHeight.has_value(), kSaddleHeightOption}}) {
      if (given) return Refusal{name, std::string("is the string model's: give ") + kStringSetOption + " as well"};
    }
    return std::optional<PlayingStrings>();
  }
  auto set = StringSetFileOption(*intonation.stringSet);
  if (!set) return set.refusal().For(kStringSetOption);
  Intonation action;
  // No scale is given for a board, so the longest measurable length is passed where
  // InstrumentSetupOf passes the instrument's scale.
  if (auto refusal = ApplyAction(intonation, action, kLongestMeasuredMm)) return *refusal;
  return std::optional<PlayingStrings>(
      PlayingStrings{*std::move(set), {action.actionNut.Mm(), action.saddleHeight.Mm()}});
}

// Options that do not belong to a board are refused before its text is parsed.
Checked<std::string> BoardReport(const CommandTexts& texts, const CommonTexts& common) {
  if (const auto option = ReadingsOption(texts)) {
    return Refusal{*option, "is for a tuner's readings (string,fret,cents); " + ScalaSourceName(common.path) +
                                " measures distances"};
  }
  const auto played = PlayingStringsOf(texts);
  if (!played) return played.refusal();
  const auto board = MeasuredBoardOf(common.path, common.text, common.unit);
  if (!board) return board.refusal().For(kMeasuredOption);
  // A null pointer stands for no Scala tuning or no strings. In &**played the first star opens the
  // Checked and the second the optional, which is reached only when it holds a value.
  const auto checked = CheckBoards(*board, common.scala ? &*common.scala : nullptr, common.limits.toleranceCents,
                                   common.limits.standardErrors, *played ? &**played : nullptr);
  if (!checked) return checked.refusal();
  // A unit given by option wins; otherwise distances are shown in the unit the board was read in.
  const MeasureUnit shown = common.unit.value_or(board->unit);
  return CheckReportOf(*checked, shown, common.limits, common.format, common.paper);
}

// Besides the setup this sets unit, the one the report is shown in; a refusal before the scale is
// read leaves it as the caller had it. The setup points into common and must not outlive it.
Checked<InstrumentSetup> InstrumentSetupOf(const CommandTexts& texts, const CommonTexts& common, MeasureUnit& unit) {
  const IntonationTexts& intonation = texts.request.intonation;
  if (!intonation.stringSet) {
    return Refusal{kStringSetOption, "a tuner's readings are fitted with the strings' model: give the string set"};
  }
  if (!texts.request.scale) return Refusal{kScaleOption, "a tuner's readings need the instrument's scale"};
  InstrumentSetup setup;
  const auto scale = ScaleOption(*texts.request.scale);
  if (!scale) return scale.refusal().For(kScaleOption);
  const GivenLength& given = *scale;
  // A scale of 25.5in is kept as 25.5 × 25.4 = 647.7 mm, while the report stays in inches unless
  // another unit was asked for.
  setup.scaleMm = InMillimetres(given.value, given.unit);
  unit = common.unit.value_or(given.unit);
  auto set = StringSetFileOption(*intonation.stringSet);
  if (!set) return set.refusal().For(kStringSetOption);
  setup.strings = *std::move(set);
  Intonation action;
  // Needs setup.scaleMm, so the scale has to be converted first.
  if (auto refusal = ApplyAction(intonation, action, setup.scaleMm)) return *refusal;
  setup.action = {action.actionNut.Mm(), action.saddleHeight.Mm()};
  // When the option is absent, the setup keeps its own default.
  if (texts.against) {
    const auto against = WordOption(kAgainstWords, *texts.against);
    if (!against) return against.refusal().For(kAgainstOption);
    setup.against = *against;
  }
  setup.scala = common.scala ? &*common.scala : nullptr;
  setup.toleranceCents = common.limits.toleranceCents;
  return setup;
}

Checked<std::string> ReadingsReport(const CommandTexts& texts, const CommonTexts& common) {
  // Tests the option's text and not common.limits, which holds a value whether or not the option
  // was given.
  if (texts.standardErrors) {
    return Refusal{kStandardErrorsOption, "is for a measured board's distances; " + ScalaSourceName(common.path) +
                                              " holds a tuner's readings"};
  }
  // Only a starting value: InstrumentSetupOf replaces it whenever it succeeds.
  MeasureUnit unit = MeasureUnit::Millimetres;
  auto setup = InstrumentSetupOf(texts, common, unit);
  if (!setup) return setup.refusal();
  const InstrumentSetup& instrument = *setup;
  std::vector<std::string> pitches;
  // Pitches are collected in the string set's order, and the readings are parsed against that
  // list.
  for (const StringSpec& string : instrument.strings) pitches.push_back(string.pitch);
  const auto readings = TunerReadingsOf(common.path, common.text, pitches);
  if (!readings) return readings.refusal().For(kMeasuredOption);
  const auto checked = CheckIntonation(*readings, instrument);
  if (!checked) return checked.refusal();
  return IntonationReportOf(*checked, instrument, unit, common.format, common.paper);
}

}  // namespace

// The kind of measurement comes from the file's text and not from an option, so options that suit
// only one kind can be refused only after the file is read.
Checked<std::string> CheckReportBytes(const CommandTexts& texts) {
  const auto common = CommonTextsOf(texts);
  if (!common) return common.refusal();
  if (NamesCents(common->text)) return ReadingsReport(texts, *common);
  return BoardReport(texts, *common);
}

}  // namespace talvo
