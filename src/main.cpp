// TALVO: where the frets go. The program runs on the terminal it was started in.
#include "console/console.h"
#include "terminal/terminal.h"
#include "screens/program_flow.h"

int main() {
  auto terminal = talvo::TerminalSession::Open();
  if (!terminal) return 1;
  try {
    talvo::Console console(*terminal, *terminal);
    return talvo::RunProgram(console);
  } catch (const talvo::TerminationRequested& request) {
    terminal->Restore();
    talvo::EndBySignal(request.signal);
  }
}
