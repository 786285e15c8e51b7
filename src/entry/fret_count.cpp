// The fret count entry: presets, the two-key count, its echo and the clamping messages.
#include "entry/fret_count.h"

#include <optional>

#include "console/console.h"
#include "console/text_colours.h"
#include "console/number_format.h"

namespace talvo {
namespace {

constexpr int kPromptRow = 9;
constexpr int kPromptColumn = 36;
constexpr float kFewestFrets = 12;
constexpr float kMostFrets = 40;

bool IsDigitKey(const std::string& key) { return key.size() == 1 && key[0] >= '0' && key[0] <= '9'; }

float DigitValue(const std::string& key) { return static_cast<float>(key[0] - '0'); }

// The short and long dulcimer scales; the modified diatonic has one fret more per octave.
std::optional<float> PresetFor(const std::string& choiceKey, const std::string& key) {
  const bool shortScale = key == "S" || key == "s";
  const bool longScale = key == "L" || key == "l";
  if (choiceKey == "D" && shortScale) return 14.0F;
  if (choiceKey == "D" && longScale) return 17.0F;
  if (choiceKey == "M" && shortScale) return 16.0F;
  if (choiceKey == "M" && longScale) return 19.0F;
  return std::nullopt;
}

// The first key of a typed count. In the modified diatonic configuration any key is
// taken and echoed; elsewhere keys that are not digits are ignored.
std::string FirstKey(Console& console, RequestState& state, std::optional<float>& preset) {
  for (;;) {
    std::string key = WaitForKey(console);
    preset = PresetFor(state.choiceKey, key);
    if (preset || state.choiceKey == "M" || IsDigitKey(key)) return key;
  }
}

void ShowLimit(Console& console, const char* message) {
  console.MoveCursor(kPromptRow, kPromptColumn);
  console.PrintTextLine(message);
}

}  // namespace

FretCountEntry EnterFretCount(Console& console, RequestState& state) {
  console.MoveCursor(kPromptRow, kPromptColumn);
  console.SetTextColour(kGreen);
  console.PrintText("HOW MANY  ");

  std::optional<float> preset;
  state.firstKey = FirstKey(console, state, preset);
  if (preset) {
    state.fretCount = *preset;
    PrintNumberLine(console, state.fretCount);
    return FretCountEntry::Given;
  }
  console.PrintText(state.firstKey);
  do {
    state.secondKey = WaitForKey(console);
  } while (!IsDigitKey(state.secondKey));
  console.PrintTextLine(state.secondKey);

  const float tens = IsDigitKey(state.firstKey) ? DigitValue(state.firstKey) : 0;
  state.fretCount = 10 * tens + DigitValue(state.secondKey);
  if (state.fretCount == 0) return FretCountEntry::Cancelled;
  if (state.fretCount < kFewestFrets) {
    state.fretCount = kFewestFrets;
    ShowLimit(console, "MINIMUM IS 12");
  }
  if (state.fretCount > kMostFrets) {
    state.fretCount = kMostFrets;
    ShowLimit(console, "MAXIMUM IS 40");
  }
  return FretCountEntry::Given;
}

}  // namespace talvo
