// The main menu and the flow of a request from the menu choice to the table's end.
#include "screens/program_flow.h"

#include <array>
#include <optional>
#include <string_view>

#include "console/console.h"
#include "console/text_colours.h"
#include "entry/fret_count.h"
#include "entry/scale_length.h"
#include "layout/fret_table.h"
#include "screens/instructions.h"
#include "screens/opening_screens.h"

namespace talvo {
namespace {

struct MenuItem {
  int row;
  int column;
  std::string_view text;  // "`D'=DIATONIC": the key part is its first four characters
  MenuAction action;
};

constexpr std::size_t kKeyPartLength = 4;
constexpr std::array<MenuItem, 5> kMenuItems = {{
    {1, 36, "`D'=DIATONIC", MenuAction::Diatonic},
    {3, 30, "`M'=MODIFIED DIATONIC", MenuAction::ModifiedDiatonic},
    {5, 35, "`C'=CHROMATIC", MenuAction::Chromatic},
    {7, 34, "`I'=INSTRUCTIONS", MenuAction::Instructions},
    {9, 38, "`Q'=QUIT", MenuAction::Quit},
}};
constexpr std::size_t kQuitItem = 4;
constexpr int kFarewellRow = 5;
constexpr int kFarewellColumn = 27;
constexpr int kPromptRowAfterTheEnd = 15;  // where the shell's prompt comes back

std::optional<Configuration> ConfigurationOf(MenuAction action) {
  switch (action) {
    case MenuAction::Diatonic: return Configuration::Diatonic;
    case MenuAction::ModifiedDiatonic: return Configuration::ModifiedDiatonic;
    case MenuAction::Chromatic: return Configuration::Chromatic;
    default: return std::nullopt;
  }
}

// Only a one-character key text can be a menu letter, in either case.
std::optional<MenuAction> ActionOf(const std::string& key) {
  if (key.size() != 1) return std::nullopt;
  switch (key[0]) {
    case 'I':
    case 'i': return MenuAction::Instructions;
    case 'D':
    case 'd': return MenuAction::Diatonic;
    case 'M':
    case 'm': return MenuAction::ModifiedDiatonic;
    case 'Q':
    case 'q': return MenuAction::Quit;
    case 'C':
    case 'c': return MenuAction::Chromatic;
    default: return std::nullopt;
  }
}

void RunRequest(Console& console, RequestState& state) {
  ShowChosenConfiguration(console, state);
  if (EnterFretCount(console, state) == FretCountEntry::Cancelled) return;
  EnterScaleLength(console, state);
  RunFretTable(console, {*state.configuration, state.fretCount, state.scaleLength, MeasureUnitOf(state.scaleLength)});
  WaitForKey(console);
}

}  // namespace

int RunProgram(Console& console) {
  RequestState state;
  try {
    ShowTitleScreen(console);
    ShowNoticeScreen(console);
    for (;;) {
      ClearRequestState(state);
      ShowMainMenu(console);
      const MenuAction action = ReadMenuChoice(console, state);
      if (action == MenuAction::Quit) break;
      if (action == MenuAction::Instructions) {
        ShowInstructions(console);
      } else {
        RunRequest(console, state);
      }
    }
  } catch (const InputEnded&) {
    return 0;  // nobody is left to type: end as after Q, with the screen as it stands
  }
  ShowFarewell(console);
  return 0;
}

void ClearRequestState(RequestState& state) { state = RequestState{}; }

void ShowMainMenu(Console& console) {
  console.ClearScreen();
  console.SetTextColour(kLightBlue);
  for (const MenuItem& item : kMenuItems) {
    console.MoveCursor(item.row, item.column);
    console.PrintTextLine(item.text);
  }
}

// " WHICH? " stands exactly over the quit item; six blanks in the menu's colour then
// clear most of it before the next key is tried.
MenuAction ReadMenuChoice(Console& console, RequestState& state) {
  std::string key = WaitForKey(console);
  for (;;) {
    if (const auto action = ActionOf(key)) {
      state.configuration = ConfigurationOf(*action);
      return *action;
    }
    const MenuItem& quit = kMenuItems[kQuitItem];
    console.MoveCursor(quit.row, quit.column);
    console.SetTextColour(kBrown);
    console.PrintTextLine(" WHICH? ");
    key = WaitForKey(console);
    console.MoveCursor(quit.row, quit.column);
    console.SetTextColour(kLightBlue);
    console.PrintTextLine("      ");
  }
}

void ShowChosenConfiguration(Console& console, const RequestState& state) {
  console.ClearScreen();
  console.SetTextColour(kBlue);
  for (std::size_t i = 0; i < kQuitItem; ++i) {
    const MenuItem& item = kMenuItems[i];
    console.MoveCursor(item.row, item.column);
    if (ConfigurationOf(item.action) != state.configuration) {
      console.PrintTextLine(item.text);
      continue;
    }
    console.PrintText(item.text.substr(0, kKeyPartLength));
    console.SetTextColour(kRed);
    console.PrintTextLine(ConfigurationName(*state.configuration));
    console.SetTextColour(kBlue);
  }
}

void ShowFarewell(Console& console) {
  console.ClearScreen();
  console.SetTextColour(kBrown);
  console.MoveCursor(kFarewellRow, kFarewellColumn);
  console.PrintTextLine("THANK YOU FOR USING TALVO!");
  console.MoveCursor(kPromptRowAfterTheEnd, 1);
  console.EndProgram();
}

}  // namespace talvo
