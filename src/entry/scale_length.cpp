// The scale length entry and its fraction of an inch.
#include "entry/scale_length.h"

#include <cfloat>
#include <cmath>
#include <optional>

#include "console/console.h"
#include "console/text_colours.h"
#include "console/line_input.h"

namespace talvo {
namespace {

constexpr float kLongestInchScale = 36;

// The single nearest to a double, or none when that is beyond the largest single:
// IEEE rounding keeps FLT_MAX up to half a unit in its last place above it.
std::optional<float> NearestSingle(double value) {
  constexpr double kOverflowBound = static_cast<double>(FLT_MAX) + 0x1p103;
  if (!std::isfinite(value) || std::fabs(value) >= kOverflowBound) return std::nullopt;
  if (std::fabs(value) > static_cast<double>(FLT_MAX)) return value > 0 ? FLT_MAX : -FLT_MAX;
  return static_cast<float>(value);
}

float AskDenominator(Console& console, int row) {
  console.MoveCursor(row, 36);
  console.PrintText("Denominator");
  return InputNumber(console);
}

// N / D + W, computed in double and rounded once. A fraction that gives no finite
// single is refused like a wrong answer, and the denominator is asked again.
float FractionalLength(Console& console, RequestState& state) {
  state.denominator = AskDenominator(console, 13);
  for (;;) {
    const char* refusal = "Division by zero";
    if (state.denominator != 0) {
      const double length = static_cast<double>(state.numerator) / static_cast<double>(state.denominator) +
                            static_cast<double>(state.wholeLength);
      if (const auto single = NearestSingle(length)) return *single;
      refusal = "Overflow";
    }
    console.PrintTextLine("");
    console.PrintTextLine(refusal);
    state.denominator = AskDenominator(console, console.CursorRow());
  }
}

}  // namespace

void EnterScaleLength(Console& console, RequestState& state) {
  console.MoveCursor(11, 39);
  console.SetTextColour(kBrown);
  console.PrintTextLine("SCALE");
  console.MoveCursor(11, 47);
  state.wholeLength = InputNumber(console);

  float length = state.wholeLength;
  const bool whole = state.wholeLength == std::floor(state.wholeLength);
  if (whole && state.wholeLength <= kLongestInchScale) {
    console.MoveCursor(12, 38);
    console.PrintText("Numerator");
    state.numerator = InputNumber(console);
    if (state.numerator != 0) length = FractionalLength(console, state);
  }
  state.scaleLength = length;
  state.runningLength = length;
}

}  // namespace talvo
