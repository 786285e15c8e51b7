// The board's solid: its blank's thickness and its marker holes' depth.
#include "command/request_options.h"
#include "frets/option_names.h"

namespace talvo {

namespace {

// Checks each solid length that was given against its own range and stores it, ending at the first
// refusal.
constexpr LengthRange kThicknessRange{1, 100, true};
constexpr LengthRange kMarkerDepthRange{0.1, 50, true};

}  // namespace

Checked<SolidOptions> SolidOptionsOf(const SolidTexts& texts) {
  SolidOptions options;
  // Thickness stands first, so when both texts are bad the refusal names its option.
  for (const auto& [text, option, range, into] :
       {std::tuple{&texts.thickness, kThicknessOption, kThicknessRange, &options.thickness},
        std::tuple{&texts.markerDepth, kMarkerDepthOption, kMarkerDepthRange, &options.markerDepth}}) {
    // A text not given leaves its field as SolidOptions set it.
    if (!*text) continue;
    const auto length = BoundedLength(**text, range);
    if (!length) return length.refusal().For(option);
    *into = *length;
  }
  return options;
}

}  // namespace talvo
