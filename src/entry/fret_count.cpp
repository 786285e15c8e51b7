// The fret count entry: presets, the two-key count, its echo and the clamping messages.
#include "entry/fret_count.h"

#include <optional>

#include "console/console.h"
#include "console/number_format.h"
#include "console/text_colours.h"

namespace talvo {
namespace {

constexpr int kPromptRow = 9;
constexpr int kPromptColumn = 36;

bool IsDigitKey(const std::string& key) { return key.size() == 1 && key[0] >= '0' && key[0] <= '9'; }

int DigitValue(const std::string& key) { return key[0] - '0'; }

// The first key of a typed count. In the modified diatonic configuration any key is
// taken and echoed; elsewhere keys that are not digits are ignored.
std::string FirstKey(Console& console, Configuration configuration, std::optional<int>& preset) {
  for (;;) {
    std::string key = WaitForKey(console);
    preset = key.size() == 1 ? DulcimerPreset(configuration, key[0]) : std::nullopt;
    if (preset || configuration == Configuration::ModifiedDiatonic || IsDigitKey(key)) return key;
  }
}

void ShowLimit(Console& console, const char* message) {
  console.MoveCursor(kPromptRow, kPromptColumn);
  console.PrintTextLine(message);
}

}  // namespace

std::optional<int> DulcimerPreset(Configuration configuration, char letter) {
  const bool shortScale = letter == 'S' || letter == 's';
  const bool longScale = letter == 'L' || letter == 'l';
  if (!shortScale && !longScale) return std::nullopt;
  return DulcimerFrets(configuration, shortScale ? DulcimerScale::Short : DulcimerScale::Long);
}

FretCountEntry EnterFretCount(Console& console, RequestState& state) {
  console.MoveCursor(kPromptRow, kPromptColumn);
  console.SetTextColour(kGreen);
  console.PrintText("HOW MANY  ");

  std::optional<int> preset;
  const std::string firstKey = FirstKey(console, *state.configuration, preset);
  if (preset) {
    state.fretCount = *preset;
    PrintNumberLine(console, static_cast<float>(state.fretCount));
    return FretCountEntry::Given;
  }
  console.PrintText(firstKey);
  std::string secondKey;
  do {
    secondKey = WaitForKey(console);
  } while (!IsDigitKey(secondKey));
  console.PrintTextLine(secondKey);

  const int tens = IsDigitKey(firstKey) ? DigitValue(firstKey) : 0;
  state.fretCount = 10 * tens + DigitValue(secondKey);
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
