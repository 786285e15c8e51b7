// Option texts to the router's program: every figure checked against the board it cuts.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "command/request_options.h"
#include "formats/table_formats.h"
#include "frets/option_names.h"

namespace talvo {
namespace {

// A cutter and a clearance finer than a tenth of a millimetre are slips, not settings.
constexpr LengthRange kToolRange{0.1, 25, true}, kPassRange{0.02, 10, true}, kSafeRange{0, 200},
    kClearanceRange{0.1, 50, true}, kTravelRange{0, 10000};
// Far beyond what a program of fret slots should be: a pass depth that makes more is a slip.
constexpr std::size_t kMostProgramLines = 1000000;

// A feed in the program's unit a minute, from a crawl to a fast router's rapid speed.
Checked<double> Feed(std::string_view text, MeasureUnit unit) {
  const bool inches = unit == MeasureUnit::Inches;
  const double least = inches ? 0.04 : 1, most = inches ? 1200 : 30000;
  const CheckedNumber number = NumberOf(text);
  const double value = number ? number->value : 0;
  if (!(value >= least && value <= most)) {
    return Refusal{.why = QuotedText(text) + " is not a feed from " + ExactNumber(least) + " to " + ExactNumber(most) +
                          (inches ? " in" : " mm") + " a minute"};
  }
  return InMillimetres(value, unit);
}

std::optional<Refusal> ApplyLengths(const GcodeTexts& texts, GcodeOptions& options, MeasureUnit unit) {
  for (const auto& [text, option, value] :
       {std::tuple{&texts.feed, kFeedOption, &options.feedMmPerMinute},
        std::tuple{&texts.plungeFeed, kPlungeFeedOption, &options.plungeMmPerMinute}}) {
    if (!*text) continue;
    const auto feed = Feed(**text, unit);
    if (!feed) return feed.refusal().For(option);
    *value = *feed;
  }
  for (const auto& [text, option, value, range] :
       {std::tuple{&texts.tool, kToolDiameterOption, &options.tool, kToolRange},
        std::tuple{&texts.passDepth, kPassDepthOption, &options.passDepth, kPassRange},
        std::tuple{&texts.safeHeight, kSafeHeightOption, &options.safeHeight, kSafeRange},
        std::tuple{&texts.clearance, kClearanceOption, &options.clearance, kClearanceRange}}) {
    if (!*text) continue;
    const auto length = BoundedLength(**text, range);
    if (!length) return length.refusal().For(option);
    *value = *length;
  }
  if (!(options.clearance.Mm() < options.safeHeight.Mm())) {
    return Refusal{texts.clearance ? kClearanceOption : kSafeHeightOption,
                   "the clearance above the surface, " + ExactNumber(options.clearance.Mm()) +
                       " mm, must be below the safe height, " + ExactNumber(options.safeHeight.Mm()) + " mm"};
  }
  if (texts.maxTravel) {
    const auto travel = BoundedLength(*texts.maxTravel, kTravelRange);
    if (!travel) return travel.refusal().For(kMaxTravelOption);
    options.maxTravel = *travel;
  }
  return std::nullopt;
}

// From a straight slot's line, or from the nearest piece of a bent one.
double DistanceToSlot(MachinePoint point, const SlotPath& slot) {
  if (slot.path.size() == 2) return DistanceFromLine(point, slot.From(), slot.To());
  double nearest = std::numeric_limits<double>::infinity();
  for (std::size_t i = 1; i < slot.path.size(); ++i) {
    const MachinePoint a = slot.path[i - 1], b = slot.path[i];
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double share = std::clamp(((point.x - a.x) * dx + (point.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    nearest = std::min(nearest, Distance(point, Between(a, b, share)));
  }
  return nearest;
}

// The least distance between the slots of two neighbouring frets, at their ends and bends.
double ClosestSlotsMm(const std::vector<SlotPath>& slots) {
  double closest = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < slots.size(); ++i) {
    for (std::size_t k = i + 1; k < slots.size() && slots[k].fret <= slots[i].fret + 1; ++k) {
      if (slots[k].fret == slots[i].fret) continue;
      for (const auto& [point, other] : {std::pair{&slots[i], &slots[k]}, std::pair{&slots[k], &slots[i]}}) {
        for (const MachinePoint at : point->path) closest = std::min(closest, DistanceToSlot(at, *other));
      }
    }
  }
  return closest;
}

// The tool against the slot, the radius against the board, the travel against a slot.
std::optional<Refusal> CutRefusal(const GcodeOptions& options, const std::vector<SlotPath>& slots, double slotWidthMm,
                                  const char* toolOption) {
  if (slotWidthMm > 0 && options.tool.Mm() > slotWidthMm + 1e-9) {
    return Refusal{kToolDiameterOption, FixedNumber(options.tool.Mm(), 3) + " mm is wider than the slot, " +
                                            FixedNumber(slotWidthMm, 3) + " mm"};
  }
  if (const double closest = ClosestSlotsMm(slots); !(options.tool.Mm() < closest)) {
    return Refusal{toolOption, "a cutter of " + FixedNumber(options.tool.Mm(), 3) +
                                   " mm is not narrower than the closest frets, " + FixedNumber(closest, 2) +
                                   " mm apart"};
  }
  double halfWidth = 0, longest = 0;
  for (const SlotPath& slot : slots) {
    for (const MachinePoint point : slot.path) halfWidth = std::max(halfWidth, std::abs(point.y));
    const auto [least, most] = std::minmax_element(slot.path.begin(), slot.path.end(),
                                                   [](MachinePoint a, MachinePoint b) { return a.x < b.x; });
    longest = std::max(longest, most->x - least->x);
  }
  for (const auto& radius : {options.radiusAtNut, options.radiusAtEnd}) {
    if (radius && radius->Mm() <= halfWidth) {
      return Refusal{kRadiusOption, FixedNumber(radius->Mm(), 2) + " mm is not more than half the board's width, " +
                                        FixedNumber(halfWidth, 2) + " mm"};
    }
  }
  if (options.maxTravel && longest > options.maxTravel->Mm()) {
    return Refusal{kMaxTravelOption, FixedNumber(options.maxTravel->Mm(), 2) + " mm is shorter than a slanted slot, " +
                                         FixedNumber(longest, 2) + " mm along X"};
  }
  if (const std::size_t lines = ProgramLinesOf(slots, options); lines > kMostProgramLines) {
    return Refusal{kPassDepthOption, std::to_string(PassesOf(options)) + " passes a slot make a program of " +
                                         std::to_string(lines) + " lines, more than " +
                                         std::to_string(kMostProgramLines) + "; give a deeper pass"};
  }
  return std::nullopt;
}

// Each option's own reading, before the board is asked about it.
std::optional<Refusal> ApplyTexts(const GcodeTexts& texts, GcodeOptions& options, MeasureUnit unit) {
  if (texts.dialect) {
    const auto dialect = WordOption(kDialectWords, *texts.dialect);
    if (!dialect) return dialect.refusal().For(kDialectOption);
    options.dialect = *dialect;
  }
  return ApplyLengths(texts, options, ProgramUnit(unit));
}

}  // namespace

std::optional<Refusal> GcodeTextsRefusal(const GcodeTexts& texts, MeasureUnit unit) {
  GcodeOptions options;
  return ApplyTexts(texts, options, unit);
}

Checked<GcodeOptions> GcodeOptionsOf(const GcodeTexts& texts, const Design& design, const TemplateOptions& drawing) {
  const WorkshopRequest& request = design.request;
  GcodeOptions options;
  options.tool = request.board.tang > Length() ? request.board.tang : drawing.kerf;
  if (auto refusal = ApplyTexts(texts, options, request.outputUnit)) return *refusal;
  if (request.board.radius) {
    options.radiusAtNut = request.board.radius->atNut;
    options.radiusAtEnd = request.board.radius->atEnd;
  }
  if (!(options.tool.Mm() > 0))
    return Refusal{kToolDiameterOption, std::string("give the cutter's diameter, or the slot's width with ") +
                                            kKerfOption + " or " + kTangOption};
  if (request.board.tangDepth > Length()) options.slotDepth = request.board.tangDepth;
  options.stripWidth = drawing.stripWidth;
  const double slotWidth = (request.board.tang > Length() ? request.board.tang : drawing.kerf).Mm();
  const char* toolOption = texts.tool ? kToolDiameterOption : request.board.tang > Length() ? kTangOption : kKerfOption;
  if (auto refusal = CutRefusal(options, SlotPathsOf(design, options), slotWidth, toolOption)) return *refusal;
  return options;
}

}  // namespace talvo
