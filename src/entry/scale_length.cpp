// The scale length entry and its fraction of an inch.
#include "entry/scale_length.h"

#include <cfloat>
#include <cmath>
#include <optional>

#include "console/console.h"
#include "console/line_input.h"
#include "console/text_colours.h"
#include "measure/number_reader.h"

namespace talvo {
namespace {

constexpr float kLongestInchScale = 36;
constexpr int kScaleRow = 11;
constexpr int kScaleColumn = 39;
constexpr int kScaleAnswerColumn = 47;
constexpr int kNumeratorRow = 12;
constexpr int kNumeratorColumn = 38;
constexpr int kDenominatorRow = 13;
constexpr int kDenominatorColumn = 36;

float AskDenominator(Console& console, int row) {
  console.MoveCursor(row, kDenominatorColumn);
  console.PrintText("Denominator");
  return InputNumber(console);
}

// N / D + W, computed in double and rounded once. A fraction that gives no finite
// single is refused like a wrong answer, and the denominator is asked again.
float FractionalLength(Console& console, float wholeLength, float numerator) {
  float denominator = AskDenominator(console, kDenominatorRow);
  for (;;) {
    const char* refusal = "Division by zero";
    if (denominator != 0) {
      const double length =
          static_cast<double>(numerator) / static_cast<double>(denominator) + static_cast<double>(wholeLength);
      if (const auto single = NearestSingle(length)) return *single;
      refusal = "Overflow";
    }
    console.PrintTextLine("");
    console.PrintTextLine(refusal);
    denominator = AskDenominator(console, console.CursorRow());
  }
}

}  // namespace

void EnterScaleLength(Console& console, RequestState& state) {
  console.MoveCursor(kScaleRow, kScaleColumn);
  console.SetTextColour(kBrown);
  console.PrintTextLine("SCALE");
  console.MoveCursor(kScaleRow, kScaleAnswerColumn);
  const float wholeLength = InputNumber(console);

  float length = wholeLength;
  if (wholeLength == std::floor(wholeLength) && wholeLength <= kLongestInchScale) {
    console.MoveCursor(kNumeratorRow, kNumeratorColumn);
    console.PrintText("Numerator");
    const float numerator = InputNumber(console);
    if (numerator != 0) length = FractionalLength(console, wholeLength, numerator);
  }
  state.scaleLength = length;
}

}  // namespace talvo
