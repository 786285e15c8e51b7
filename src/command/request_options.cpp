// Option texts to request values: every rule of the workshop command's input.
#include "command/request_options.h"

#include "frets/temperament.h"

#include "command/option_table.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>

#include "formats/table_formats.h"
#include "frets/dulcimer_frets.h"
#include "frets/option_names.h"
#include "frets/string_set.h"
#include "measure/length_reader.h"
#include "measure/outside_text.h"

namespace talvo {
namespace {

// The closing hint shared by three refusals of ScaleOption: nothing written, not a length, and not
// above 0.
constexpr const char* kScaleForms = "give a length above 0 such as 25.5in, 25 1/2in, 64.77cm or 650mm";
// Far beyond any instrument, and a template of it still only some 60 pages.
constexpr double kLongestScaleMm = 10000;

}  // namespace

// Takes a full word of the table or its first letter alone. The size test comes before text[0], so
// an empty text is refused without being indexed. The first match wins, so two words with the same
// initial would leave the later one reachable only by its full word.
Checked<Configuration> ConfigurationOption(std::string_view text) {
  for (const auto& named : kConfigurationWords) {
    if (text == named.word || (text.size() == 1 && text[0] == named.word[0])) return named.value;  // or its initial
  }
  // The initials come from the same table as the words, so a new configuration shows up in the
  // refusal without an edit here.
  std::string initials;
  for (const auto& named : kConfigurationWords)
    initials += (initials.empty() ? "" : ", ") + std::string(1, named.word[0]);
  return Refusal{.why = QuotedText(text) + " is not " + WordsOf(kConfigurationWords) + " (or " + initials + ")"};
}

Checked<MeasureUnit> UnitsOption(std::string_view text) { return WordOption(kUnitWords, text); }

// Takes the unit off first, reads what is left as a fraction or a decimal, then settles the unit
// and checks the size in millimetres. The original text is kept in the result beside the numbers.
// --bass-scale goes through here as well as --scale, by way of ApplyFanning.
Checked<GivenLength> ScaleOption(std::string_view text) {
  const SplitLength split = WithoutUnit(text);
  if (split.number.find_first_not_of(" \t") == std::string_view::npos)
    return Refusal{.why = QuotedText(text) + ": " + kScaleForms};
  // A slash chooses the reader: "25 1/2" is read by FractionOf, "25.5" by NumberOf.
  const bool fraction = split.number.find('/') != std::string_view::npos;
  const CheckedNumber number = fraction ? FractionOf(split.number) : NumberOf(split.number);
  // Text that is no number at all gets the hint on accepted forms; for other failures the reader's
  // own reason is passed on unchanged.
  if (!number) {
    const NumberRefusal& refusal = number.refusal();
    return Refusal{.why = refusal.notANumber ? QuotedText(text) + " is not a length: " + kScaleForms : refusal.why};
  }
  const ReadNumber value = *number;
  // The comparisons are negated so that a NaN is refused too. Both readings must be above 0: one
  // becomes the length, and the other picks the unit of a bare number.
  if (!(value.value > 0) || !(value.single > 0))
    return Refusal{.why = QuotedText(text) + " is not above 0: " + kScaleForms};
  // A written unit wins. A bare number gets its unit from its size: 25.5 is read as inches, 64.77
  // as centimetres and 650 as millimetres. WarnOfScale tells the user of this guess later.
  const MeasureUnit unit = split.unit.value_or(MeasureUnitOf(value.single));
  // The limit is compared in millimetres, so it is the same in every unit: 400in is 10160 mm and
  // is refused, while 10 m exactly is accepted.
  if (InMillimetres(value.value, unit) > kLongestScaleMm)
    return Refusal{.why = QuotedText(text) + " is longer than 10 m, the longest scale"};
  return GivenLength{value.value, value.single, unit, std::string(text)};
}

// Turns the text into a count and, for the words short and long, the dulcimer scale it came from.
// The configuration must be settled first, since it decides the default, the words allowed and the
// range.
Checked<FretCountOption> FretsOption(std::optional<std::string_view> text, Configuration configuration) {
  const bool dulcimer = configuration != Configuration::Chromatic;
  if (!text) {
    if (!dulcimer) return FretCountOption{24, DulcimerScale::None};
    // The result is dereferenced unchecked: DulcimerFrets must have a count for both diatonic
    // configurations at each named scale. The chromatic board has already returned above.
    return FretCountOption{*DulcimerFrets(configuration, DulcimerScale::Long), DulcimerScale::Long};
  }
  // The scale words are tried before numbers, so "long" on a chromatic board is told why it does
  // not fit instead of being called no number.
  if (const auto scale = ValueNamed(kDulcimerScaleWords, *text)) {
    if (!dulcimer)
      return Refusal{.why =
                         QuotedText(*text) + " is a dulcimer scale, for the diatonic and modified configurations only"};
    return FretCountOption{*DulcimerFrets(configuration, *scale), *scale};
  }
  const std::optional<int> whole = WholeNumberOf(*text);
  // The 0 only stands in until the test of whole below; a text that is no number is refused there,
  // before count is compared.
  const int count = whole.value_or(0);
  const int fewest = dulcimer ? kFewestFrets : 1, most = dulcimer ? kMostFrets : kMostBoardFrets;
  const std::string range = std::to_string(fewest) + " to " + std::to_string(most);
  if (!whole)
    return Refusal{.why = QuotedText(*text) + " is not a number of frets: give " + range +
                          (dulcimer ? ", short or long" : "")};
  if (count < fewest || count > most) return Refusal{.why = std::string(*text) + " is outside " + range};
  // A count given as a number carries no dulcimer scale, which is what makes ApplyAddedFrets leave
  // it as it is instead of working out a new one.
  return FretCountOption{count, DulcimerScale::None};
}

namespace {

// These limits are also spelled out in the refusals of PeriodOption and DivisionsOption; change
// the numbers and the texts together.
constexpr double kFewestDivisions = 5, kMostDivisions = 144, kLargestPeriod = 16;

// A period as a ratio, "3/1" or "3:1", or a number: above 1, at most 16.
Checked<EqualDivisions> PeriodOption(std::string_view text, EqualDivisions divisions) {
  // Works on a copy, where "3:1" becomes "3/1" for FactorOf. The refusal and periodText keep the
  // user's own spelling.
  std::string ratio(text);
  std::replace(ratio.begin(), ratio.end(), ':', '/');
  const auto period = FactorOf(ratio);
  // A ratio of 1 would never move on to a next period, so the bound is strict there; 16 itself is
  // accepted. The negated test also refuses a NaN.
  if (!period || !(*period > 1) || *period > kLargestPeriod) {
    // ApplyTuning looks for the words "period such" in this text to tell which option to name, so
    // rewording it changes that choice.
    return Refusal{.why = QuotedText(text) + " is not a period such as 3/1 or 3:1, a ratio above 1 and at most 16"};
  }
  divisions.period = *period;
  divisions.periodText = std::string(text);
  return divisions;
}

// "19", "12.1" (a stretched octave), "13/3:1" (13 divisions of the tritave), with the
// period of --period where given.
Checked<EqualDivisions> DivisionsOption(std::string_view text, std::optional<std::string_view> periodText) {
  // A period is split off only when the text holds both a slash and a colon: "13/3:1" is cut at
  // the first slash into the count "13" and the period "3:1". Otherwise the whole text is read as
  // the count.
  const std::size_t slash = text.find('/');
  const bool withPeriod = slash != std::string_view::npos && text.find(':') != std::string_view::npos;
  const std::string_view count = withPeriod ? text.substr(0, slash) : text;
  const auto number = NumberOf(count);
  // A failed reading becomes 0, which lies below the range, so one refusal serves both unreadable
  // and out-of-range counts.
  const double steps = number ? number->value : 0;
  if (!(steps >= kFewestDivisions && steps <= kMostDivisions)) {
    return Refusal{.why = QuotedText(text) + " is not a number of divisions from 5 to 144, such as 19, 12.1 or 13/3:1"};
  }
  if (withPeriod && periodText)
    return Refusal{.why = std::string("give the period in ") + kDivisionsOption + " or with " + kPeriodOption +
                          ", not both"};
  // With no period written, the divisions keep the default period of EqualDivisions.
  EqualDivisions divisions{steps};
  if (withPeriod) return PeriodOption(text.substr(slash + 1), divisions);
  if (periodText) return PeriodOption(*periodText, divisions);
  return divisions;
}

// A chart's frets: as many as asked where it repeats by the octave, else its own unless
// fewer are asked for.
std::optional<Refusal> ApplyChart(const RequestTexts& texts, WorkshopRequest& request) {
  // Called last by ApplyTuning, which has by then refused a chart given along with divisions or a
  // Scala file. It relies on fretCount being set from --frets or its default.
  if (request.configuration != Configuration::Chromatic)
    return Refusal{kChartOption, "the diatonic configurations are 12-tone only"};
  auto chart = ChartFileOption(*texts.chart, texts.givenFiles);
  if (!chart) return chart.refusal().For(kChartOption);
  const int written = static_cast<int>(chart->frets.size());
  // A chart that does not repeat has only the frets it lists. With 19 written, no --frets gives 19
  // in place of the default 24, --frets 12 gives 12, and --frets 22 is refused.
  if (!chart->byOctaves) {
    if (!texts.frets) request.fretCount = written;
    if (request.fretCount > written) {
      return Refusal{kFretsOption, std::to_string(request.fretCount) + " frets: the chart, taken as written, has " +
                                       std::to_string(written)};
    }
  }
  request.tuning = ChartFile{*std::move(chart), ScalaSourceName(*texts.chart)};
  return std::nullopt;
}

// The pitch the notes are named at: "415", "415Hz" or "A4=415", from 380 to 480 Hz (from
// below a low baroque pitch to above the highest orchestras').
std::optional<Refusal> ApplyReference(const RequestTexts& texts, WorkshopRequest& request) {
  if (!texts.reference) return std::nullopt;
  std::string_view text = *texts.reference;
  // Prefix and suffix come off independently, so "A4=415Hz" is read as 415. Both are matched in
  // this exact case.
  if (text.substr(0, 3) == "A4=") text.remove_prefix(3);
  if (text.size() > 2 && text.substr(text.size() - 2) == "Hz") text.remove_suffix(2);
  const auto hertz = NumberOf(text);
  // An unreadable number, a NaN and a pitch out of range are refused alike, quoting the text as
  // the user gave it and not the stripped part.
  if (!hertz || !(hertz->value >= 380 && hertz->value <= 480))
    return Refusal{kReferenceOption,
                   QuotedText(*texts.reference) + " is not A4's pitch from 380 to 480 Hz, such as 415 or A4=415"};
  // RequestOf later scales a string set's note frequencies by this value over 440.
  request.referenceHz = hertz->value;
  return std::nullopt;
}

// The tuning: equal divisions of the octave or of another period, a Scala file or a chart
// of frets; the diatonic configurations are 12-tone only.
std::optional<Refusal> ApplyTuning(const RequestTexts& texts, WorkshopRequest& request) {
  // Conflicts between options are settled first, before a file is opened. With none of these
  // options given, the request keeps its default tuning.
  if (texts.divisions && texts.scala)
    return Refusal{kDivisionsOption, std::string("give ") + kDivisionsOption + " or " + kScalaOption + ", not both"};
  if (texts.chart && (texts.divisions || texts.scala)) {
    return Refusal{kChartOption, std::string("gives the frets themselves: not with ") +
                                     (texts.scala ? kScalaOption : kDivisionsOption)};
  }
  if (texts.period && !texts.divisions)
    return Refusal{kPeriodOption, std::string("is for ") + kDivisionsOption + ": give both"};
  const bool dulcimer = request.configuration != Configuration::Chromatic;
  if (texts.divisions) {
    const auto divisions = DivisionsOption(*texts.divisions, texts.period);
    if (!divisions) {
      const std::string& why = divisions.refusal().why;
      // The reason may come from the count or from the period. It is laid to --period only when
      // that option was given and the text is PeriodOption's refusal; a period written inside
      // --divisions is laid to --divisions.
      return Refusal{texts.period && why.find("period such") != std::string::npos ? kPeriodOption : kDivisionsOption,
                     why};
    }
    request.tuning = *divisions;
    // Divisions are judged by the tuning they make, so a diatonic board may still be given ones
    // that come to the 12-tone octave. A Scala file is refused there without being read.
    if (dulcimer && !IsTwelveTone(request.tuning))
      return Refusal{kDivisionsOption, "the diatonic configurations are 12-tone only"};
  }
  if (texts.scala) {
    if (dulcimer) return Refusal{kScalaOption, "the diatonic configurations are 12-tone only"};
    auto tuning = ScalaFileOption(*texts.scala, texts.givenFiles);
    if (!tuning) return tuning.refusal().For(kScalaOption);
    request.tuning = ScalaFile{std::move(*tuning), ScalaSourceName(*texts.scala)};
  }
  if (texts.chart) return ApplyChart(texts, request);
  return std::nullopt;
}

// Just intonation on a diatonic board, for the mode it is tuned to play in.
std::optional<Refusal> ApplyJustIntonation(const RequestTexts& texts, WorkshopRequest& request) {
  // Stays false both without the option and for the word that means equal, so a mode is refused in
  // either case.
  bool just = false;
  if (texts.temperament) {
    const auto word = WordOption(kIntonationWords, *texts.temperament);
    if (!word) return word.refusal().For(kIntonationOption);
    just = *word;
  }
  if (texts.mode && !just) return Refusal{kModeOption, std::string("is for ") + kIntonationOption + " just"};
  if (!just) return std::nullopt;
  if (request.configuration == Configuration::Chromatic) {
    return Refusal{kIntonationOption,
                   std::string("just is for the diatonic and modified configurations; give a chromatic board a ") +
                       kScalaOption + " tuning"};
  }
  // Just intonation without --mode is tuned for Ionian.
  request.justMode = DulcimerMode::Ionian;
  if (texts.mode) {
    const auto mode = WordOption(kModeWords, *texts.mode);
    if (!mode) return mode.refusal().For(kModeOption);
    request.justMode = *mode;
  }
  return std::nullopt;
}

// Bounds the fret numbers of --add and the modified diatonic's own added frets. The refusal in
// AddedFretsOption spells the number out.
constexpr int kDiatonicFretsOfTheLongestBoard = kMostFrets;

// "1+,6+,8½": each an added fret a semitone above diatonic fret N; the same twice is one.
Checked<std::vector<int>> AddedFretsOption(std::string_view text) {
  std::vector<int> added;
  // The loop runs while start <= size so that an empty item at the end is still seen: "1+," yields
  // "1+" and then an empty item, which is refused for having no sign. After the last item start is
  // size + 1 and the loop ends.
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find(',', start), text.size());
    const std::string_view item = text.substr(start, end - start);
    start = end + 1;
    std::string_view number = item;
    // Captures number by reference and asks for something before the sign, so a bare "+" does not
    // match. Signs are compared and removed by their own length, since ½ takes more than one byte
    // in UTF-8.
    const auto endsWith = [&number](std::string_view sign) {
      return number.size() > sign.size() && number.substr(number.size() - sign.size()) == sign;
    };
    if (endsWith(kPlusSign)) {
      number.remove_suffix(kPlusSign.size());
    } else if (endsWith(kHalfSign)) {
      number.remove_suffix(kHalfSign.size());
    } else {
      return Refusal{.why = QuotedText(item) + " is not an added fret such as 6+ or 6½"};
    }
    // An unreadable number becomes -1 and shares the refusal below. Fret 0 passes this test.
    const int fret = WholeNumberOf(number).value_or(-1);
    if (fret < 0) {
      return Refusal{.why = QuotedText(item) + " is not an added fret such as 6+ or 6½"};
    }
    if (fret >= kDiatonicFretsOfTheLongestBoard)
      return Refusal{.why = QuotedText(item) + " is past the last fret of any board, 40"};
    if (const auto why = WhyNotAdded(fret)) return Refusal{.why = QuotedText(item) + ": " + *why};
    // Both signs leave the same number, so "6+,6½" is kept as a single 6.
    if (std::find(added.begin(), added.end(), fret) == added.end()) added.push_back(fret);
  }
  std::sort(added.begin(), added.end());
  return added;
}

// The added frets of a diatonic board, and the modified diatonic's own 6+ of every octave;
// a dulcimer scale then ends at its diatonic fret with every added fret below it.
std::optional<Refusal> ApplyAddedFrets(const RequestTexts& texts, WorkshopRequest& request) {
  // Labels are read before the early return, so --labels takes effect without --add.
  if (texts.labels) {
    const auto plus = WordOption(kLabelWords, *texts.labels);
    if (!plus) return plus.refusal().For(kLabelsOption);
    request.plusLabels = *plus;
  }
  if (!texts.added) return std::nullopt;
  if (request.configuration == Configuration::Chromatic)
    return Refusal{kAddOption, "added frets are for the diatonic configurations"};
  if (!IsTwelveTone(request.tuning)) return Refusal{kAddOption, "added frets are for the 12-tone octave only"};
  const auto added = AddedFretsOption(*texts.added);
  if (!added) return added.refusal().For(kAddOption);
  request.addedFrets = *added;
  if (request.configuration == Configuration::ModifiedDiatonic) {
    // Adds 6, 13, 20, 27 and 34, one in each octave of seven diatonic frets. The user may have
    // named some of these already, hence the sort and then the removal of neighbours that are
    // equal.
    for (int fret = 6; fret < kDiatonicFretsOfTheLongestBoard; fret += 7) request.addedFrets.push_back(fret);
    std::sort(request.addedFrets.begin(), request.addedFrets.end());
    request.addedFrets.erase(std::unique(request.addedFrets.begin(), request.addedFrets.end()),
                             request.addedFrets.end());
  }
  if (request.dulcimerScale != DulcimerScale::None) {
    // A dulcimer scale ends at diatonic fret 14 or 17, and the added frets before it raise the
    // count. A modified board on the long scale with "1+" has 1, 6 and 13 below 17, so 17 + 3 = 20
    // frets. The comparison is strict because the fret added to 17 lies beyond it.
    const int lastDiatonic = request.dulcimerScale == DulcimerScale::Short ? 14 : 17;
    const auto below = std::count_if(request.addedFrets.begin(), request.addedFrets.end(),
                                     [lastDiatonic](int fret) { return fret < lastDiatonic; });
    request.fretCount = lastDiatonic + static_cast<int>(below);
  }
  return std::nullopt;
}

// Fanned frets: the bass side's scale (or each string's) and the perpendicular fret.
std::optional<Refusal> ApplyFanning(const RequestTexts& texts, WorkshopRequest& request) {
  const bool perStringScales = texts.board.scales.has_value();
  if (perStringScales && texts.bassScale)
    return Refusal{kBassScaleOption, std::string("give ") + kBassScaleOption + " or " + kScalesOption + ", not both"};
  // Neither scale option means parallel frets: request.fanning stays unset, and a perpendicular
  // fret on its own is refused.
  if (!texts.bassScale && !perStringScales) {
    return texts.perpendicular
               ? std::optional<Refusal>(Refusal{kPerpendicularOption, std::string("fanned frets need ") +
                                                                          kBassScaleOption + " or " + kScalesOption})
               : std::nullopt;
  }
  // With --scales, bassScale keeps its default here; the fanning is still stored, so that the
  // perpendicular choice reaches the request.
  Fanning fanning;
  if (texts.bassScale) {
    const auto bass = ScaleOption(*texts.bassScale);
    if (!bass) return bass.refusal().For(kBassScaleOption);
    fanning.bassScale = *bass;
    // Equal to a millionth of a millimetre: 25.5in and 647.7mm are one scale.
    if (std::abs(LengthIn(fanning.bassScale, MeasureUnit::Millimetres) -
                 LengthIn(request.scale, MeasureUnit::Millimetres)) < 1e-6) {
      return Refusal{kBassScaleOption,
                     QuotedText(*texts.bassScale) + " is the treble's scale too: fanned frets need two scales"};
    }
  }
  if (texts.perpendicular && *texts.perpendicular == "bridge") {
    fanning.squareAtBridge = true;
  } else if (texts.perpendicular) {
    const auto at = NumberOf(*texts.perpendicular);
    // The -1 puts an unreadable text outside the range. Fractions are allowed, and so are both
    // ends. The upper bound is the request's fretCount, so this must run after ApplyTuning and
    // ApplyAddedFrets, which can change it.
    const double fret = at ? at->value : -1;
    if (!(fret >= 0 && fret <= request.fretCount)) {
      return Refusal{kPerpendicularOption, QuotedText(*texts.perpendicular) + " is not a fret from 0 (the nut) to " +
                                               std::to_string(request.fretCount) + ", such as 7.5, or bridge"};
    }
    fanning.perpendicular = fret;
  }
  request.fanning = fanning;
  return std::nullopt;
}

}  // namespace

namespace {

// The last of the strings' scales: the treble's, which the rows are of.
std::string TrebleScaleText(const std::string& scales) {
  // "27in,26.5in,25.5in" gives "25.5in". A list ending in a comma gives an empty text, which
  // ScaleOption refuses.
  const auto comma = scales.rfind(',');
  return comma == std::string::npos ? scales : scales.substr(comma + 1);
}

}  // namespace

// Builds the request in steps that lean on one another, and stops at the first refusal.
// Configuration comes before frets, the scale before fanning and the tuning before added frets;
// fanning needs the final fret count, and the strings, board shape, wire and widths follow on from
// these.
Checked<WorkshopRequest> RequestOf(const RequestTexts& texts) {
  WorkshopRequest request;
  if (texts.configuration) {
    const auto configuration = ConfigurationOption(*texts.configuration);
    if (!configuration) return configuration.refusal().For(kConfigOption);
    request.configuration = *configuration;
  }
  const auto frets = FretsOption(texts.frets, request.configuration);
  if (!frets) return frets.refusal().For(kFretsOption);
  request.fretCount = frets->count;
  request.dulcimerScale = frets->dulcimerScale;
  const std::string given = texts.scale.value_or("");
  // A --scale that was given wins; only without one does the treble's entry of --scales become the
  // scale of the request.
  const auto scale = ScaleOption(given.empty() && texts.board.scales ? TrebleScaleText(*texts.board.scales) : given);
  if (!scale) return scale.refusal().For(kScaleOption);
  request.scale = *scale;
  // Output follows the scale's unit, even one picked for a bare number, until --units says
  // otherwise.
  request.outputUnit = request.scale.unit;
  if (texts.units) {
    const auto units = UnitsOption(*texts.units);
    if (!units) return units.refusal().For(kUnitsOption);
    request.outputUnit = *units;
  }
  if (auto refusal = ApplyTuning(texts, request)) return *refusal;
  if (auto refusal = ApplyReference(texts, request)) return *refusal;
  if (auto refusal = ApplyAddedFrets(texts, request)) return *refusal;
  if (auto refusal = ApplyJustIntonation(texts, request)) return *refusal;
  if (auto refusal = ApplyFanning(texts, request)) return *refusal;
  std::vector<StringSpec> stringSet;  // read once: it may be standard input
  if (texts.intonation.stringSet) {
    auto set = StringSetFileOption(*texts.intonation.stringSet, texts.givenFiles);
    if (!set) return set.refusal().For(kStringSetOption);
    stringSet = std::move(*set);
    // Its notes are named at the reference too; its frequencies are what they say.
    for (StringSpec& string : stringSet) {
      // A note of 110 Hz with A4 at 415 becomes 110 * 415 / 440 = 103.75 Hz. This needs
      // referenceHz, so ApplyReference has to come earlier.
      if (!string.pitch.ends_with("Hz")) string.frequencyHz *= request.referenceHz / 440;
    }
  }
  // A null pointer tells ApplyStrings that no string set was given, as distinct from a set that is
  // there. It only borrows the set, which is moved away to ApplyIntonation at the end.
  if (auto refusal = ApplyStrings(texts, request, texts.intonation.stringSet ? &stringSet : nullptr)) return *refusal;
  if (auto refusal = ApplyBoardShape(texts.board, request)) return *refusal;
  if (auto refusal = ApplyWire(texts, request)) return *refusal;
  if (auto refusal = ApplyWidths(texts, request)) return *refusal;
  // Without an intonation option the request is complete here.
  if (!AnyGiven(texts, Purpose::Intonation)) return request;
  if (auto refusal = ApplyIntonation(texts, request, std::move(stringSet))) return *refusal;
  return request;
}

namespace {

// The scales a fretted instrument has: from a sopranino ukulele's or a mandolin's to past a double bass's.
constexpr double kShortestLikelyScaleMm = 150, kLongestLikelyScaleMm = 2000;

// Adds up to two warnings for one scale: that its unit was guessed, and that its length is
// unlikely. It takes the text as well as the length read from it, because only the text shows
// whether a unit was written.
void WarnOfScale(std::vector<std::string>& warnings, const char* option, std::string_view text,
                 const GivenLength& given) {
  const SplitLength split = WithoutUnit(text);
  const std::string shown = std::string(option) + " " + PrintableText(text);
  if (!split.unit) {
    warnings.push_back(
        shown + " has no unit: read as " + PrintableText(text) + UnitSymbol(given.unit) +
        " by the full-screen program's rule (in up to 36, cm below 100, mm from 100); give the unit to be sure");
  }
  const double millimetres = LengthIn(given, MeasureUnit::Millimetres);
  // Both ends of the range count as likely. A guessed unit does not end the function earlier, so a
  // bare number can get both warnings.
  if (millimetres >= kShortestLikelyScaleMm && millimetres <= kLongestLikelyScaleMm) return;
  std::string meant;
  // Tries the same number in the other units and offers those that land in the likely range. For
  // 25.5mm, inches give 647.7 mm and centimetres 255 mm, so both are offered; for 650cm only
  // millimetres fit, as inches give 16510 mm.
  for (const MeasureUnit unit : {MeasureUnit::Inches, MeasureUnit::Centimetres, MeasureUnit::Millimetres}) {
    const double other = InMillimetres(given.value, unit);
    if (unit != given.unit && other >= kShortestLikelyScaleMm && other <= kLongestLikelyScaleMm) {
      meant += (meant.empty() ? "; did you mean " : " or ") + std::string(split.number) + UnitSymbol(unit);
    }
  }
  warnings.push_back(shown + " is " + ExactNumber(millimetres) + " mm, a scale no fretted instrument has" +
                     (meant.empty() ? "" : meant + "?"));
}

}  // namespace

// Expects the request that RequestOf made from these same texts, since it pairs each text with the
// length read from it. It refuses nothing.
std::vector<std::string> ScaleWarnings(const RequestTexts& texts, const WorkshopRequest& request) {
  std::vector<std::string> warnings;
  // A scale taken from --scales is left to the loop below, so it is not warned of twice.
  if (texts.scale && !texts.scale->empty()) WarnOfScale(warnings, kScaleOption, *texts.scale, request.scale);
  if (texts.bassScale && request.fanning)
    WarnOfScale(warnings, kBassScaleOption, *texts.bassScale, request.fanning->bassScale);
  if (texts.board.scales && request.strings) {
    const std::vector<std::string_view> items = ListItems(*texts.board.scales);
    // Item i is matched with the scale of string i, and the loop stops at the shorter of the two
    // lists.
    for (std::size_t i = 0; i < items.size() && i < request.strings->scales.size(); ++i) {
      WarnOfScale(warnings, kScalesOption, items[i], request.strings->scales[i]);
    }
  }
  return warnings;
}

}  // namespace talvo
