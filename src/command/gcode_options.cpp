// Option texts to the router's program: every figure checked against the board it cuts.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "command/request_options.h"
#include "formats/table_formats.h"

namespace talvo {
namespace {

Parsed<double> PositiveLength(std::string_view text) {
  const auto length = LengthOption(text);
  if (Refused(length)) return length;
  if (!(std::get<double>(length) > 0)) return QuotedText(text) + " is not a length above 0";
  return length;
}

// A feed in the program's unit a minute: a number above 0.
Parsed<double> Feed(std::string_view text, double mmPerUnit) {
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc{} || result.ptr != text.data() + text.size() || !(value > 0) || !std::isfinite(value)) {
    return QuotedText(text) + " is not a feed above 0, in " + (mmPerUnit == 1 ? "mm" : "in") + " a minute";
  }
  return value * mmPerUnit;
}

std::optional<Refusal> ApplyLengths(const GcodeTexts& texts, GcodeOptions& options, double mmPerUnit) {
  for (const auto& [text, option, value] : {std::tuple{&texts.feed, "--feed", &options.feedMmPerMinute},
                                            std::tuple{&texts.plungeFeed, "--plunge-feed", &options.plungeMmPerMinute}}) {
    if (!*text) continue;
    const auto feed = Feed(**text, mmPerUnit);
    if (Refused(feed)) return Refusal{option, std::get<std::string>(feed)};
    *value = std::get<double>(feed);
  }
  for (const auto& [text, option, value] : {std::tuple{&texts.tool, "--tool-diameter", &options.toolMm},
                                            std::tuple{&texts.passDepth, "--pass-depth", &options.passDepthMm},
                                            std::tuple{&texts.safeHeight, "--safe-height", &options.safeHeightMm}}) {
    if (!*text) continue;
    const auto length = PositiveLength(**text);
    if (Refused(length)) return Refusal{option, std::get<std::string>(length)};
    *value = std::get<double>(length);
  }
  if (texts.maxTravel) {
    const auto travel = PositiveLength(*texts.maxTravel);
    if (Refused(travel)) return Refusal{"--max-travel", std::get<std::string>(travel)};
    options.maxTravelMm = std::get<double>(travel);
  }
  if (texts.radius) {
    const std::string& text = *texts.radius;
    const auto comma = text.find(',');
    const auto nut = PositiveLength(text.substr(0, comma));
    if (Refused(nut)) return Refusal{"--radius", std::get<std::string>(nut)};
    options.radiusAtNutMm = std::get<double>(nut);
    if (comma != std::string::npos) {
      const auto end = PositiveLength(text.substr(comma + 1));
      if (Refused(end)) return Refusal{"--radius", std::get<std::string>(end)};
      options.radiusAtEndMm = std::get<double>(end);
    }
  }
  return std::nullopt;
}

// The tool against the slot, the radius against the board, the travel against a slot.
std::optional<Refusal> CutRefusal(const GcodeOptions& options, const std::vector<SlotPath>& slots, double slotWidthMm) {
  if (slotWidthMm > 0 && options.toolMm > slotWidthMm + 1e-9) {
    return Refusal{"--tool-diameter", FixedNumber(options.toolMm, 3) + " mm is wider than the slot, " + FixedNumber(slotWidthMm, 3) + " mm"};
  }
  double halfWidth = 0, longest = 0;
  for (const SlotPath& slot : slots) {
    halfWidth = std::max({halfWidth, std::abs(slot.from.y), std::abs(slot.to.y)});
    longest = std::max(longest, std::abs(slot.to.x - slot.from.x));
  }
  for (const auto& radius : {options.radiusAtNutMm, options.radiusAtEndMm}) {
    if (radius && *radius <= halfWidth) {
      return Refusal{"--radius", FixedNumber(*radius, 2) + " mm is not more than half the board's width, " + FixedNumber(halfWidth, 2) + " mm"};
    }
  }
  if (options.maxTravelMm && longest > *options.maxTravelMm) {
    return Refusal{"--max-travel", FixedNumber(*options.maxTravelMm, 2) + " mm is shorter than a slanted slot, " + FixedNumber(longest, 2) + " mm along X"};
  }
  return std::nullopt;
}

}  // namespace

Checked<GcodeOptions> GcodeOptionsOf(const GcodeTexts& texts, const WorkshopRequest& request, const std::vector<FretPosition>& positions,
                                     const TemplateOptions& drawing) {
  GcodeOptions options;
  if (texts.dialect) {
    if (*texts.dialect == "grbl") {
      options.dialect = GcodeDialect::Grbl;
    } else if (*texts.dialect != "linuxcnc") {
      return Refusal{"--dialect", QuotedText(*texts.dialect) + " is not linuxcnc or grbl"};
    }
  }
  const double mmPerUnit = request.outputUnit == MeasureUnit::Inches ? 25.4 : 1;
  options.toolMm = request.board.tangMm > 0 ? request.board.tangMm : drawing.kerfMm;
  if (auto refusal = ApplyLengths(texts, options, mmPerUnit)) return *refusal;
  if (!(options.toolMm > 0)) return Refusal{"--tool-diameter", "give the cutter's diameter, or the slot's width with --kerf or --tang"};
  if (request.board.tangDepthMm > 0) options.slotDepthMm = request.board.tangDepthMm;
  options.stripWidthMm = drawing.stripWidthMm;
  const double slotWidth = request.board.tangMm > 0 ? request.board.tangMm : drawing.kerfMm;
  if (auto refusal = CutRefusal(options, SlotPathsOf(request, positions, options), slotWidth)) return *refusal;
  return options;
}

}  // namespace talvo
