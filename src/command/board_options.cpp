// Option texts to the board's values: its strings, outline, slots and markers, and the
// checks that need the board's frets.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "command/request_options.h"

#include "command/option_table.h"
#include "formats/table_formats.h"
#include "frets/fretboard.h"
#include "frets/option_names.h"
#include "frets/string_tuning.h"

namespace talvo {
namespace {

// Far beyond any board's, so that a slip of the keyboard is refused rather than drawn.
// The gauges as a string set's file bounds them.
constexpr LengthRange kGaugeRange{0.05, 5, true}, kSpreadRange{0, 500}, kOverhangRange{-100, 100, true},
    kSlotStopRange{0, 50, true}, kTangRange{0.1, 5, true}, kTangDepthRange{0, 10}, kMarkerRange{0, 50},
    kZeroFretRange{0, 50};

// A list of one item a string, counted before any is read: past a board's strings, refused.
std::optional<std::string> TooManyStrings(std::string_view text, const char* items) {
  // Commas are counted, not items read, so a very long list is turned away before any of it is
  // parsed. "9,11,16" has two commas and counts as 3; a text without commas counts as 1.
  const auto count = static_cast<std::size_t>(std::count(text.begin(), text.end(), ',')) + 1;
  if (count <= static_cast<std::size_t>(kMostStrings)) return std::nullopt;
  return "gives " + std::to_string(count) + " " + items + "; a board has " + std::to_string(kMostStrings) +
         " strings at most";
}

// Reads the gauges in the order given, bass to treble, and stops at the first bad one. A refusal
// from here names no option; ApplyStrings adds it with For.
Checked<std::vector<Length>> Gauges(std::string_view text) {
  if (auto refusal = TooManyStrings(text, "gauges")) return Refusal{.why = *refusal};
  std::vector<Length> gauges;
  for (const std::string_view item : ListItems(text)) {
    const auto gauge = BoundedLength(item, kGaugeRange);
    if (!gauge) return gauge.refusal();
    gauges.push_back(*gauge);
  }
  return gauges;
}

// Works as Gauges does, but keeps each scale as a GivenLength, so the caller converts it to
// millimetres itself before comparing scales.
Checked<std::vector<GivenLength>> Scales(std::string_view text) {
  if (auto refusal = TooManyStrings(text, "scales")) return Refusal{.why = *refusal};
  std::vector<GivenLength> scales;
  for (const std::string_view item : ListItems(text)) {
    const auto scale = ScaleOption(item);
    if (!scale) return scale.refusal();
    scales.push_back(*scale);
  }
  return scales;
}

// The number of strings: --strings, or the length of a list that gives one a string.
std::optional<Refusal> ApplyCount(const RequestTexts& texts, StringSet& set, std::size_t gauges, std::size_t scales,
                                  std::size_t tuned, const std::vector<StringSpec>* stringSet) {
  // With no string set the count is 0, which the checks below take as "not given".
  const std::size_t inSet = stringSet == nullptr ? 0 : stringSet->size();
  const bool fanned = texts.bassScale || texts.board.scales;
  if (texts.strings) {
    const auto count = WholeNumberOf(*texts.strings);
    // A fanned board needs a bass and a treble string to differ in scale, so the least rises from
    // 1 to 2.
    const int least = fanned ? 2 : 1;
    if (!count || *count < least || *count > kMostStrings) {
      return Refusal{kStringsOption, QuotedText(*texts.strings) + " is not a number of strings from " +
                                         std::to_string(least) + " to " + std::to_string(kMostStrings)};
    }
    set.count = *count;
  } else if (scales > 0 || gauges > 0 || inSet > 0 || tuned > 0) {
    // Lists that were not given count 0 and so never win. Taking the largest is enough even when
    // lists disagree: 6 gauges with 7 scales give a count of 7, and the loop below then refuses
    // the 6 gauges. If no list and no count is given, set.count keeps its default.
    set.count = static_cast<int>(std::max({scales, gauges, inSet, tuned}));
  }
  // The order of the pairs decides which option is named when more than one disagrees with the
  // count.
  for (const auto& [given, option] : {std::pair{gauges, kGaugesOption}, std::pair{scales, kScalesOption},
                                      std::pair{inSet, kStringSetOption}, std::pair{tuned, kTuningOption}}) {
    if (given > 0 && given != static_cast<std::size_t>(set.count)) {
      return Refusal{option, "gives " + std::to_string(given) + " strings, not the " + std::to_string(set.count) +
                                 " of the board: give one a string, bass to treble"};
    }
  }
  // Reached when the count came from a list or the default: a single scale in the scales list
  // agrees with its own count of 1 and passes the loop above, so it has to be caught here.
  if (fanned && set.count < 2) return Refusal{kScalesOption, "a fanned board has two strings at least"};
  return std::nullopt;
}

// With their gauges, the strings must leave a gap between their edges at both ends.
std::optional<Refusal> GaugesRefusal(const StringSet& set, const char* nutOption) {
  // The nut is tried before the bridge. The nut's option is passed in because its spread may have
  // been worked out from the nut width, and the refusal should name what the user typed.
  for (const auto& [spread, option] :
       {std::pair{set.nutSpread, nutOption}, std::pair{set.bridgeSpacing, kBridgeSpacingOption}}) {
    // The index found is the later string of the touching pair, so the message names it and the
    // one before it, both turned from indexes into players' numbers.
    if (const auto i = StringTouchingTheOneBefore(set.count, spread, set.spacing, set.gauges)) {
      const auto count = static_cast<std::size_t>(set.count);
      return Refusal{option, FixedNumber(spread.Mm(), 2) +
                                 " mm between the outer strings leaves no gap between strings " +
                                 std::to_string(PlayersNumber(*i - 1, count)) + " and " +
                                 std::to_string(PlayersNumber(*i, count)) + " of the gauges given"};
    }
  }
  return std::nullopt;
}

// Needs set.count and set.gauges settled first: the count decides how a spread is bounded, and
// proportional spacing is refused without gauges. That is why ApplyStrings calls it after
// ApplyCount.
std::optional<Refusal> ApplySpread(const RequestTexts& texts, StringSet& set) {
  // Each row ties an option's text to its name and to the field it fills; the pointers let the
  // loop write straight into the set. A spread not given is left as it was, for ApplyWidths to
  // fill.
  for (const auto& [text, option, value] :
       {std::tuple{&texts.stringSpread, kStringSpreadOption, &set.nutSpread},
        std::tuple{&texts.bridgeSpacing, kBridgeSpacingOption, &set.bridgeSpacing}}) {
    if (!*text) continue;
    const auto length = BoundedLength(**text, {0, kSpreadRange.mostMm, set.count == 1});
    if (!length) return length.refusal().For(option);
    *value = *length;
  }
  // One string spans nothing, so a spread given for it is still read, and refused if bad, but its
  // value is dropped.
  if (set.count == 1) set.nutSpread = set.bridgeSpacing = Length();
  if (texts.board.spacing) {
    const auto spacing = WordOption(kSpacingWords, *texts.board.spacing);
    if (!spacing) return spacing.refusal().For(kSpacingOption);
    set.spacing = *spacing;
    // The gauges may have come from the gauges option or from the string set, since ApplyStrings
    // fills set.gauges from either.
    if (set.spacing == StringSpacing::Proportional && set.gauges.empty()) {
      return Refusal{kSpacingOption, std::string("proportional spacing needs the strings' ") + kGaugesOption};
    }
  }
  return std::nullopt;
}

}  // namespace

// Builds the set in a local and stores it in the request only when every step has passed, so a
// refusal leaves request.strings as it was. No refusal can also mean that nothing asked for
// strings; request.strings then stays as it was too, and if it is empty ApplyWidths has nothing to
// do.
std::optional<Refusal> ApplyStrings(const RequestTexts& texts, WorkshopRequest& request,
                                    const std::vector<StringSpec>* stringSet) {
  // Fanning, a board option or an intonation option each call for strings; without any of them the
  // request needs none.
  if (!request.fanning && !AnyGiven(texts, Purpose::Board) && !AnyGiven(texts, Purpose::Intonation))
    return std::nullopt;
  StringSet set;
  // Gauges given by hand take the place of the string set's own, which are used only when there
  // are none.
  if (texts.board.gauges) {
    const auto gauges = Gauges(*texts.board.gauges);
    if (!gauges) return gauges.refusal().For(kGaugesOption);
    set.gauges = *gauges;
  } else if (stringSet != nullptr) {
    for (const StringSpec& string : *stringSet) set.gauges.push_back(Length::Millimetres(string.gaugeMm));
  }
  if (texts.board.scales) {
    const auto scales = Scales(*texts.board.scales);
    if (!scales) return scales.refusal().For(kScalesOption);
    set.scales = *scales;
    // Both scales are compared in millimetres, so they may be given in different units: 25.5in and
    // 647.7mm agree. The small tolerance absorbs the rounding of the conversion.
    const double treble = LengthIn(set.scales.back(), MeasureUnit::Millimetres);
    if (std::abs(treble - LengthIn(request.scale, MeasureUnit::Millimetres)) >= 1e-6) {
      return Refusal{kScalesOption, std::string("the last, the treble's, is the scale of the rows: it must be ") +
                                        kScaleOption + "'s, " + request.scale.text};
    }
    // The list runs bass to treble, so its front is the bass scale. request.fanning must already
    // hold a value when scales are given, as nothing here creates it.
    request.fanning->bassScale = set.scales.front();
  }
  if (texts.board.tuning) {
    if (auto refusal = TooManyStrings(*texts.board.tuning, "strings' notes")) return Refusal{kTuningOption, *refusal};
    // Notes that cannot be read become an empty list rather than a refusal at this point: only a
    // chart requires them, while other tunings go by the steps read below.
    set.openNotes = OpenNotesOf(*texts.board.tuning).value_or(std::vector<int>());
    // A chart's frets are every string's: its notes name the strings' pitches, not steps.
    if (std::holds_alternative<ChartFile>(request.tuning)) {
      if (set.openNotes.empty())
        return Refusal{kTuningOption, std::string("gives the strings' notes with a ") + kChartOption +
                                          ", such as A3,D3,G3: its frets are every string's"};
    } else {
      // The steps are worked out against request.tuning, so the tuning has to be in the request
      // before this runs.
      const auto steps = OpenStepsOf(*texts.board.tuning, request.tuning);
      if (!steps) return steps.refusal().For(kTuningOption);
      set.openSteps = *steps;
    }
  }
  // With a chart only the notes are filled, and with another tuning the notes may be empty, so the
  // longer list tells how many strings were tuned.
  const std::size_t tuned = std::max(set.openSteps.size(), set.openNotes.size());
  // Gauges taken from the string set are passed as 0: the set is counted on its own, so a wrong
  // number of strings is blamed on the string set option and not on gauges the user never gave.
  if (auto refusal =
          ApplyCount(texts, set, texts.board.gauges ? set.gauges.size() : 0, set.scales.size(), tuned, stringSet))
    return refusal;
  if (auto refusal = ApplySpread(texts, set)) return refusal;
  request.strings = set;
  return std::nullopt;
}

namespace {

// "3mm" all round; "4mm,3mm" bass and treble; "nut=3mm,end=5mm"; or four: bass and
// treble at the nut, then at the end.
Checked<Overhang> OverhangOption(std::string_view text) {
  const std::vector<std::string_view> items = ListItems(text);
  const std::string forms =
      ": give one length, bass,treble, nut=A,end=B, or bass and treble at the nut then at the end";
  std::vector<Length> values;
  bool keyed = false;
  for (std::string_view item : items) {
    const bool nutKey = item.substr(0, 4) == "nut=", endKey = item.substr(0, 4) == "end=";
    if (nutKey || endKey) {
      // A "nut=" item must come first and an "end=" item second, after a keyed one. At the first
      // item no value is held, so "end=" is refused; at the second, one value is held, so "nut="
      // is refused, and so is "end=" after a plain length, as in "4mm,end=5mm".
      if (keyed != (values.size() == 1) || (values.size() == 1) != endKey)
        return Refusal{.why = QuotedText(text) + forms};
      keyed = true;
      item.remove_prefix(4);
    }
    const auto length = BoundedLength(item, kOverhangRange);
    if (!length) return length.refusal();
    values.push_back(*length);
  }
  // The four values are bass and treble at the nut, then bass and treble at the end, so
  // "nut=3mm,end=5mm" becomes 3, 3, 5, 5. A lone "nut=3mm" is refused here, not taken as a length
  // all round.
  if (keyed)
    return values.size() == 2 ? Checked<Overhang>(Overhang{values[0], values[0], values[1], values[1]})
                              : Checked<Overhang>(Refusal{.why = QuotedText(text) + forms});
  if (values.size() == 1) return Overhang{values[0], values[0], values[0], values[0]};
  if (values.size() == 2) return Overhang{values[0], values[1], values[0], values[1]};
  if (values.size() == 4) return Overhang{values[0], values[1], values[2], values[3]};
  // Three lengths, or more than four, fit none of the forms and end here.
  return Refusal{.why = QuotedText(text) + forms};
}

// "bridge", a length past the last fret, or "fret N" ("at fret N", "fretN").
Checked<BoardEnd> BoardEndOption(std::string_view text) {
  if (text == "bridge") return BoardEnd{};
  // The prefixes are stripped from a copy. If the text turns out not to name a fret, the whole of
  // it is read as a length below, so "at " is accepted only before a fret.
  std::string_view fret = text;
  if (fret.substr(0, 3) == "at ") fret.remove_prefix(3);
  if (fret.substr(0, 4) == "fret") {
    fret.remove_prefix(4);
    if (!fret.empty() && fret.front() == ' ') fret.remove_prefix(1);
    const auto number = WholeNumberOf(fret);
    if (!number || *number < 1) return Refusal{.why = QuotedText(text) + " is not \"fret N\" for a fret of the board"};
    return BoardEnd{BoardEnd::Kind::AtFret, Length(), *number};
  }
  const auto past = BoundedLength(text, {0, 10000, true});
  if (!past) return Refusal{.why = past.refusal().why + "; or give \"fret N\" or bridge"};
  return BoardEnd{BoardEnd::Kind::PastLastFret, *past, 0};
}

// "3,5,7,12:2": frets with their dots, ":2" for a double; or a preset.
Checked<std::vector<MarkerPlace>> MarkersOption(std::string_view text, const std::vector<FretPosition>& positions) {
  std::vector<MarkerPlace> places;
  if (text == "guitar" || text == "dulcimer") {
    const int last = static_cast<int>(positions.size());
    // A preset's frets that the board does not have are dropped silently, whereas a fret the user
    // names in a list is refused if it is missing.
    for (const MarkerPlace& place : text == "guitar" ? GuitarMarkers(last) : DulcimerMarkers(last)) {
      if (FretLabelled(positions, place.fret)) places.push_back(place);
    }
    return places;
  }
  for (const std::string_view item : ListItems(text)) {
    const std::size_t colon = item.find(':');
    // Without a colon, find gives npos and substr takes the whole item, so "7" is fret 7 with one
    // dot, while "12:2" is fret 12 with two.
    const auto fret = WholeNumberOf(item.substr(0, colon));
    const auto dots = colon == std::string_view::npos ? std::optional<int>(1) : WholeNumberOf(item.substr(colon + 1));
    if (!fret || !dots || (*dots != 1 && *dots != 2)) {
      return Refusal{.why = QuotedText(item) +
                            " is not a fret with its dots, such as 7 or 12:2 (or give guitar or dulcimer)"};
    }
    if (!FretLabelled(positions, *fret)) {
      return Refusal{.why = "fret " + std::to_string(*fret) + " is not on this board, whose frets run to " +
                            positions.back().label};
    }
    // Only the fret is compared, not its dots, so "12,12:2" is refused as well as "12,12".
    if (std::any_of(places.begin(), places.end(), [&](const MarkerPlace& place) { return place.fret == *fret; })) {
      return Refusal{.why = "fret " + std::to_string(*fret) + " is given twice: give each fret's marker once"};
    }
    places.push_back({*fret, *dots == 2});
  }
  return places;
}

constexpr LengthRange kFretGaugeRange{0.2, 3, true};  // from a fine treble gut fret to a bass viol's first

// Each fret's gauge: one a fret, one for them all, or the first and the last graded
// evenly by the fret between.
Checked<std::vector<Length>> FretGaugesOption(std::string_view text, int frets) {
  std::vector<Length> given;
  for (const std::string_view item : ListItems(text)) {
    const auto gauge = BoundedLength(item, kFretGaugeRange);
    if (!gauge) return Refusal{.why = QuotedText(item) + " is not a fret's gauge from 0.2 to 3 mm, such as 1.4mm"};
    given.push_back(*gauge);
  }
  const auto count = static_cast<std::size_t>(frets);
  // The match with the fret count is tried first, so two gauges on a two-fret board are one for
  // each fret and are not graded.
  if (given.size() == count) return given;
  if (given.size() == 1) return std::vector<Length>(count, given.front());
  if (given.size() != 2) {
    return Refusal{.why = "gives " + std::to_string(given.size()) + " gauges: give one a fret (" +
                          std::to_string(frets) + "), one for them all, or the first and the last"};
  }
  std::vector<Length> graded;
  for (std::size_t k = 0; k < count; ++k) {
    // The share runs from 0 at the first fret to 1 at the last: 1.4mm and 1.0mm over five frets
    // give 1.4, 1.3, 1.2, 1.1 and 1.0. A board of one fret takes the first gauge, as the division
    // would be 0 by 0.
    const double share = count == 1 ? 0 : static_cast<double>(k) / static_cast<double>(count - 1);
    graded.push_back(given[0] + (given[1] - given[0]) * share);
  }
  return graded;
}

constexpr double kMostMergeCents = 100;  // a semitone: past it, joined fretlets are not frets of the tuning

// How a fret whose strings' points are not on one line is cut; a tolerance asks for joined fretlets.
std::optional<Refusal> ApplyFretlets(const BoardTexts& texts, BoardShape& board) {
  board.tied = texts.tied;
  if (board.tied) {
    if (texts.fretlets)
      return Refusal{kTiedOption, std::string("a tied fret is straight: not with ") + kFretletsOption};
    // A tied fret starts with its own tolerance; a tolerance given by the user replaces it at the
    // end of this function.
    board.mergeCents = kTiedToleranceCents;
  }
  if (texts.fretlets) {
    const auto style = WordOption(kFretletWords, *texts.fretlets);
    if (!style) return style.refusal().For(kFretletsOption);
    board.fretlets = *style;
  }
  if (!texts.mergeCents) return std::nullopt;
  // A tolerance on its own is taken as a wish for merged fretlets. With another style named it is
  // refused just below, as it would have no effect there.
  if (!texts.fretlets && !board.tied) board.fretlets = FretletStyle::Merge;
  if (board.fretlets != FretletStyle::Merge && !board.tied)
    return Refusal{kMergeCentsOption, std::string("is for ") + kFretletsOption + " merge or " + kTiedOption};
  const auto cents = NumberOf(*texts.mergeCents);
  // A text that is no number becomes -1, which is outside the range, so one check refuses both
  // cases. The check is written as "not inside" so that a nan, for which every comparison is
  // false, is refused too.
  const double value = cents ? cents->value : -1;
  if (!(value >= 0 && value <= kMostMergeCents)) {
    return Refusal{kMergeCentsOption, QuotedText(*texts.mergeCents) + " is not a tolerance from 0 to 100 cents"};
  }
  board.mergeCents = value + 0.0;  // -0 is 0
  return std::nullopt;
}

}  // namespace

// Writes each value into request.board as it is read, so after a refusal the earlier ones stay
// set. The fret gauges and markers depend on request.fretCount and on the fret positions, so
// whatever those are worked out from must be in the request first.
std::optional<Refusal> ApplyBoardShape(const BoardTexts& texts, WorkshopRequest& request) {
  BoardShape& board = request.board;
  if (texts.overhang) {
    const auto overhang = OverhangOption(*texts.overhang);
    if (!overhang) return overhang.refusal().For(kOverhangOption);
    board.overhang = *overhang;
  }
  if (texts.boardEnd) {
    const auto end = BoardEndOption(*texts.boardEnd);
    if (!end) return end.refusal().For(kBoardEndOption);
    board.end = *end;
    // "bridge" gives a default BoardEnd, so the value alone cannot tell a bridge that was asked
    // for from no option at all; this flag can.
    board.endGiven = true;
  }
  // Each row carries a text, its option's name, the field it fills and its range. Fields whose
  // option is absent keep their defaults.
  for (const auto& [text, option, value, range] :
       {std::tuple{&texts.slotStop, kSlotStopOption, &board.slotStop, kSlotStopRange},
        std::tuple{&texts.tang, kTangOption, &board.tang, kTangRange},
        std::tuple{&texts.tangDepth, kTangDepthOption, &board.tangDepth, kTangDepthRange},
        std::tuple{&texts.markerSize, kMarkerSizeOption, &board.markerSize, kMarkerRange}}) {
    if (!*text) continue;
    const auto length = BoundedLength(**text, range);
    if (!length) return length.refusal().For(option);
    *value = *length;
  }
  if (texts.zeroFret) {
    const auto setback = BoundedLength(*texts.zeroFret, kZeroFretRange);
    if (!setback) return setback.refusal().For(kZeroFretOption);
    board.zeroFret = *setback;
  }
  if (auto refusal = ApplyFretlets(texts, board)) return refusal;
  if (texts.radius) {
    auto radius = BoardRadiusOf(*texts.radius);
    if (!radius) return radius.refusal().For(kRadiusOption);
    board.radius = *radius;
  }
  if (texts.fretGauges) {
    auto gauges = FretGaugesOption(*texts.fretGauges, request.fretCount);
    if (!gauges) return gauges.refusal().For(kFretGaugesOption);
    board.fretGauges = *std::move(gauges);
  }
  if (texts.markers) {
    // The positions are computed only when markers are given, since nothing else here uses them.
    const auto markers = MarkersOption(*texts.markers, FretPositionsOf(request));
    if (!markers) return markers.refusal().For(kMarkersOption);
    board.markers = *markers;
  }
  return std::nullopt;
}

namespace {

constexpr LengthRange kWidthRange{0, 1000}, kEdgeMarginRange{0, 100, true};
// Without gauges a string counts as 1 mm thick, so the default margin from its centre is 3 + 0.5 =
// 3.5 mm. Both sides together make the 7 mm by which the typical spreads below are narrower than
// the board: change one and the other no longer fits.
constexpr Length kDefaultEdgeMargin = 3_mm, kUnknownGauge = 1_mm;

// The margins from the outer strings' centres to the board's edges: --edge-margin (or its
// default) from each outer string's edge, the string's half gauge added.
Checked<Overhang> MarginsFromEdges(const std::optional<std::string>& text, const StringSet& set) {
  Length edge = kDefaultEdgeMargin;
  if (text) {
    const auto given = BoundedLength(*text, kEdgeMarginRange);
    if (!given) return given.refusal();
    edge = *given;
  }
  // The lists run bass to treble, so the front gauge sets the bass side and the back one the
  // treble. With the default edge, a 1.2 mm bass string gives 3.6 mm and a 0.3 mm treble 3.15 mm.
  // The same pair serves the nut and the end.
  const Length bass = edge + (set.gauges.empty() ? kUnknownGauge : set.gauges.front()) / 2;
  const Length treble = edge + (set.gauges.empty() ? kUnknownGauge : set.gauges.back()) / 2;
  return Overhang{bass, treble, bass, treble};
}

// Rounds for messages only; the checks compare the unrounded lengths.
std::string MmText(Length length) { return FixedNumber(length.Mm(), 2) + " mm"; }

// A board's spreads unless told, by its kind and its strings, from makers' typical boards
// (each 7 mm narrower than the board's width at the nut): a six-string guitar's 36 mm at
// the nut and 52 mm at the bridge, a seven-string's 41 and 63, a bass's (a scale of 30 in
// or more) 31 and 57 for four, a dulcimer's 25 and 35; other counts as many gaps of their
// kind's.
struct TypicalSpreads {
  Length nut;
  Length bridge;
};

// Gives a spread from the kind of board and the count. The callers use it only for two strings or
// more: for one, the gaps come to 0, but the dulcimer's fixed pair would not.
TypicalSpreads TypicalSpreadsOf(const WorkshopRequest& request, int count) {
  const auto byGaps = [count](double nut, double bridge, int ofGaps) {
    // There is one gap fewer than strings. Eight strings scaled from the seven-string's 6 gaps
    // have a share of 7/6, so 41 mm at the nut becomes about 47.8 and 63 at the bridge becomes
    // 73.5.
    const double share = static_cast<double>(count - 1) / ofGaps;
    return TypicalSpreads{Length::Millimetres(nut * share), Length::Millimetres(bridge * share)};
  };
  constexpr double kBassScaleMm = 762;
  // Tested before the scale, so a long board that is not chromatic is not taken for a bass. Up to
  // four strings share the same spread; from five on it grows by the gap.
  if (request.configuration != Configuration::Chromatic)
    return count <= 4 ? TypicalSpreads{25_mm, 35_mm} : byGaps(25, 35, 3);
  // The shortest scale decides, so a fanned board counts as a bass only if all its strings reach
  // 762 mm, which is 30 in.
  if (ShortestScaleMm(request) >= kBassScaleMm) return byGaps(31, 57, 3);
  return count >= 7 ? byGaps(41, 63, 6) : byGaps(36, 52, 5);
}

// The board's width at the nut and the strings' spread there, with the margins: any two
// give the third; all three given must agree.
std::optional<Refusal> ApplyNutWidth(const RequestTexts& texts, StringSet& set, Overhang& margins, bool marginsGiven) {
  // Without a nut width, the spread and margins that ApplyWidths has already settled stand as they
  // are.
  if (!texts.nutWidth) return std::nullopt;
  const auto read = BoundedLength(*texts.nutWidth, kWidthRange);
  if (!read) return read.refusal().For(kNutWidthOption);
  const Length width = *read, both = margins.bassNut + margins.trebleNut;
  // The spread is fixed here, by the user or as 0 for one string, so the width can only set the
  // margins. A 43 mm width with a 36 mm spread leaves 7 mm, or 3.5 mm on each side. Only the
  // margins at the nut change, not those at the end.
  if (texts.stringSpread || set.count == 1) {
    if (marginsGiven && std::abs((width - set.nutSpread - both).Mm()) > kWidthToleranceMm) {
      return Refusal{kNutWidthOption, MmText(width) + " is not the strings' spread, " + MmText(set.nutSpread) +
                                          ", and the margins, " + MmText(margins.bassNut) + " and " +
                                          MmText(margins.trebleNut) + ", together (" + MmText(set.nutSpread + both) +
                                          "): give two of the three"};
    }
    // Equal is allowed and leaves margins of 0; anything narrower would put the outer strings
    // beyond the edges.
    if (!(width >= set.nutSpread)) {
      return Refusal{kNutWidthOption,
                     MmText(width) + " is narrower than the strings' spread, " + MmText(set.nutSpread)};
    }
    // Margins given with both widths keep their own sides: a saved board's, set by its strings' gauges.
    if (!marginsGiven) margins.bassNut = margins.trebleNut = (width - set.nutSpread) / 2;
    return std::nullopt;
  }
  // The margins, given or default, are kept and the strings take what is left: a 50 mm width with
  // 3.5 mm on each side gives a spread of 43 mm, in place of the typical one.
  set.nutSpread = width - both;
  if (!(set.nutSpread > Length())) {
    return Refusal{kNutWidthOption, MmText(width) + " leaves the strings no spread inside margins of " +
                                        MmText(margins.bassNut) + " and " + MmText(margins.trebleNut)};
  }
  return std::nullopt;
}

}  // namespace

// Settles the widths that depend on each other, in a fixed order: margins, typical spreads, nut
// width, end width, then the checks on the result. It needs the count, gauges and given spreads
// that ApplyStrings stores, and it changes them in place through the reference.
std::optional<Refusal> ApplyWidths(const RequestTexts& texts, WorkshopRequest& request) {
  if (!request.strings) return std::nullopt;
  StringSet& set = *request.strings;
  BoardShape& board = request.board;
  if (texts.board.overhang && texts.board.edgeMargin) {
    return Refusal{kEdgeMarginOption,
                   std::string("give ") + kEdgeMarginOption + " or " + kOverhangOption + ", not both"};
  }
  // Margins count as given by either option. Default margins do not, so a nut width is free to
  // replace them.
  const bool marginsGiven = texts.board.overhang || texts.board.edgeMargin;
  if (!texts.board.overhang) {
    const auto margins = MarginsFromEdges(texts.board.edgeMargin, set);
    if (!margins) return margins.refusal().For(kEdgeMarginOption);
    board.overhang = *margins;
  }
  const TypicalSpreads typical = TypicalSpreadsOf(request, set.count);
  // Filled in before ApplyNutWidth, which may still replace the nut's spread. A single string
  // keeps the 0 that ApplySpread gave it.
  if (set.count > 1 && !texts.stringSpread) set.nutSpread = typical.nut;
  if (set.count > 1 && !texts.bridgeSpacing) set.bridgeSpacing = typical.bridge;
  if (auto refusal = ApplyNutWidth(texts, set, board.overhang, marginsGiven)) return refusal;
  if (texts.endWidth) {
    const auto read = BoundedLength(*texts.endWidth, kWidthRange);
    if (!read) return read.refusal().For(kEndWidthOption);
    using Sets = EndWidth::Sets;
    // The end width sets whatever the user left open: the bridge spacing first, then the margins,
    // and nothing if both are fixed. A single string has no spacing to set, so it goes straight to
    // the margins.
    const Sets sets = !texts.bridgeSpacing && set.count > 1 ? Sets::BridgeSpacing
                      : marginsGiven                        ? Sets::Nothing
                                                            : Sets::Margins;
    board.endWidth = EndWidth{*read, sets};
  }
  // When the nut's spread was worked out from the width, a refusal over touching strings has to
  // name the width, since no spread was typed.
  const char* nutOption = texts.nutWidth && !texts.stringSpread ? kNutWidthOption : kStringSpreadOption;
  if (auto refusal = GaugesRefusal(set, nutOption)) return refusal;
  // A string runs across the board by half the spread's change: that must be less than its length.
  const double across = std::abs(set.bridgeSpacing.Mm() - set.nutSpread.Mm()) / 2;
  // Spreads of 36 and 52 mm move each outer string 8 mm across. A string that moved across by its
  // whole scale would have no length left to run along the board.
  if (!(across < ShortestScaleMm(request))) {
    return Refusal{kBridgeSpacingOption, "the outer strings would run " + FixedNumber(across, 1) +
                                             " mm across the board, not less than their scale"};
  }
  return std::nullopt;
}

}  // namespace talvo
