// Each option checked once, in the order of the help; the options of the other kind of
// measurement refused by name, so that none is silently passed over.
#include "command/check_job.h"

#include <array>
#include <utility>

#include "formats/check_report.h"
#include "measure/named.h"
#include "measure/number_reader.h"
#include "measure/outside_text.h"

namespace talvo {
namespace {

constexpr std::array<Named<TunedAgainst>, 2> kAgainstWords = {
    {{TunedAgainst::Open, "open", "the open string"}, {TunedAgainst::Harmonic, "harmonic", "the octave harmonic"}}};

struct CommonTexts {
  CheckFormat format = CheckFormat::Text;
  PaperSize paper{};  // a PDF's
  double toleranceCents = 3;
  std::optional<MeasureUnit> unit;
  std::optional<ScalaTuning> scala;
  std::string path;
  std::string text;
};

Checked<CommonTexts> CommonTextsOf(const CommandTexts& texts) {
  CommonTexts common;
  const auto format = WordOption(kCheckFormatWords, texts.format.value_or("text"));
  if (Refused(format)) return Refusal{"--format", std::get<std::string>(format)};
  common.format = std::get<CheckFormat>(format);
  if (texts.drawing.paper) {
    const auto paper = PaperOption(*texts.drawing.paper);
    if (Refused(paper)) return Refusal{"--paper", std::get<std::string>(paper)};
    common.paper = PaperSizeOf(std::get<Paper>(paper));
  } else if (common.format == CheckFormat::Pdf) {
    common.paper = PaperSizeOf(SystemPaper().paper.value_or(Paper::Letter));
  }
  if (texts.tolerance) {
    const auto number = NumberOf(*texts.tolerance);
    common.toleranceCents = Refused(number) ? -1 : std::get<ReadNumber>(number).value;
    if (!(common.toleranceCents >= 0 && common.toleranceCents <= 100)) {
      return Refusal{"--tolerance", QuotedText(*texts.tolerance) + " is not a number of cents from 0 to 100"};
    }
  }
  if (texts.request.units) {
    const auto named = UnitsOption(*texts.request.units);
    if (Refused(named)) return Refusal{"--units", std::get<std::string>(named)};
    common.unit = std::get<MeasureUnit>(named);
  }
  if (!texts.measured) {
    return Refusal{"check",
                   "--measured is required: the measured board or a tuner's readings, a CSV; see talvo check --help"};
  }
  if (texts.request.scala) {
    auto tuning = ScalaFileOption(*texts.request.scala);
    if (Refused(tuning)) return Refusal{"--scala", std::get<std::string>(tuning)};
    common.scala = std::get<ScalaTuning>(std::move(tuning));
  }
  common.path = *texts.measured;
  auto text = WholeFile("--measured", common.path, kLargestMeasuredFile, "a measured file");
  if (const auto* refusal = std::get_if<Refusal>(&text)) return *refusal;
  common.text = std::get<std::string>(std::move(text));
  return common;
}

// The first option given that only a tuner's readings use.
std::optional<std::string> ReadingsOption(const CommandTexts& texts) {
  const IntonationTexts& intonation = texts.request.intonation;
  for (const auto& [given, name] : {std::pair{texts.request.scale.has_value(), "--scale"},
                                    std::pair{intonation.stringSet.has_value(), "--string-set"},
                                    std::pair{intonation.actionNut.has_value(), "--action-nut"},
                                    std::pair{intonation.action12.has_value(), "--action-12"},
                                    std::pair{intonation.saddleHeight.has_value(), "--saddle-height"},
                                    std::pair{texts.against.has_value(), "--against"}}) {
    if (given) return name;
  }
  return std::nullopt;
}

Checked<std::string> BoardReport(const CommandTexts& texts, const CommonTexts& common) {
  if (const auto option = ReadingsOption(texts)) {
    return Refusal{*option, "is for a tuner's readings (string,fret,cents); " + ScalaSourceName(common.path) +
                                " measures distances"};
  }
  const auto board = MeasuredBoardOf(common.path, common.text, common.unit);
  if (Refused(board)) return Refusal{"--measured", std::get<std::string>(board)};
  const auto checked =
      CheckBoards(std::get<MeasuredBoard>(board), common.scala ? &*common.scala : nullptr, common.toleranceCents);
  if (const auto* refusal = std::get_if<Refusal>(&checked)) return *refusal;
  const MeasureUnit shown = common.unit.value_or(std::get<MeasuredBoard>(board).unit);
  return CheckReportOf(std::get<std::vector<BoardCheck>>(checked), shown, common.toleranceCents, common.format,
                       common.paper);
}

Checked<InstrumentSetup> InstrumentSetupOf(const CommandTexts& texts, const CommonTexts& common, MeasureUnit& unit) {
  const IntonationTexts& intonation = texts.request.intonation;
  if (!intonation.stringSet) {
    return Refusal{"--string-set", "a tuner's readings are fitted with the strings' model: give the string set"};
  }
  if (!texts.request.scale) return Refusal{"--scale", "a tuner's readings need the instrument's scale"};
  InstrumentSetup setup;
  const auto scale = ScaleOption(*texts.request.scale);
  if (Refused(scale)) return Refusal{"--scale", std::get<std::string>(scale)};
  const GivenLength& given = std::get<GivenLength>(scale);
  setup.scaleMm = InMillimetres(given.value, given.unit);
  unit = common.unit.value_or(given.unit);
  auto set = StringSetFileOption(*intonation.stringSet);
  if (Refused(set)) return Refusal{"--string-set", std::get<std::string>(set)};
  setup.strings = std::get<std::vector<StringSpec>>(std::move(set));
  Intonation action;
  if (auto refusal = ApplyAction(intonation, action, setup.scaleMm)) return *refusal;
  setup.action = {action.actionNut.Mm(), action.saddleHeight.Mm()};
  if (texts.against) {
    const auto against = WordOption(kAgainstWords, *texts.against);
    if (Refused(against)) return Refusal{"--against", std::get<std::string>(against)};
    setup.against = std::get<TunedAgainst>(against);
  }
  setup.scala = common.scala ? &*common.scala : nullptr;
  setup.toleranceCents = common.toleranceCents;
  return setup;
}

Checked<std::string> ReadingsReport(const CommandTexts& texts, const CommonTexts& common) {
  MeasureUnit unit = MeasureUnit::Millimetres;
  auto setup = InstrumentSetupOf(texts, common, unit);
  if (const auto* refusal = std::get_if<Refusal>(&setup)) return *refusal;
  const InstrumentSetup& instrument = std::get<InstrumentSetup>(setup);
  std::vector<std::string> pitches;
  for (const StringSpec& string : instrument.strings) pitches.push_back(string.pitch);
  const auto readings = TunerReadingsOf(common.path, common.text, pitches);
  if (Refused(readings)) return Refusal{"--measured", std::get<std::string>(readings)};
  const auto checked = CheckIntonation(std::get<std::vector<TunerReading>>(readings), instrument);
  if (const auto* refusal = std::get_if<Refusal>(&checked)) return *refusal;
  return IntonationReportOf(std::get<IntonationCheck>(checked), instrument, unit, common.format, common.paper);
}

}  // namespace

Checked<std::string> CheckReportBytes(const CommandTexts& texts) {
  const auto common = CommonTextsOf(texts);
  if (const auto* refusal = std::get_if<Refusal>(&common)) return *refusal;
  if (NamesCents(std::get<CommonTexts>(common).text)) return ReadingsReport(texts, std::get<CommonTexts>(common));
  return BoardReport(texts, std::get<CommonTexts>(common));
}

}  // namespace talvo
