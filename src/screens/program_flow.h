// The spine of the program: title and notice, then the main menu, one request at a
// time, the instruction pages, and the farewell.
#pragma once

#include "entry/request_state.h"

namespace talvo {

class Console;

enum class MenuAction { Instructions, Diatonic, ModifiedDiatonic, Chromatic, Quit };

// The whole program; returns the exit status, 0.
int RunProgram(Console& console);

// No configuration is chosen and every number is 0; the screen is not touched.
void ClearRequestState(RequestState& state);

void ShowMainMenu(Console& console);
// Waits for a menu letter, answering any other key with " WHICH? "; a configuration
// letter chooses that configuration for one request.
MenuAction ReadMenuChoice(Console& console, RequestState& state);
void ShowChosenConfiguration(Console& console, const RequestState& state);
void ShowFarewell(Console& console);

}  // namespace talvo
