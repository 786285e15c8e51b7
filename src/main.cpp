// TALVO: where the frets go. With no arguments the program runs full screen on the
// terminal it was started in; with arguments it is the workshop command.
#include "command/command_line.h"
#include "console/console.h"
#include "screens/program_flow.h"
#include "terminal/terminal.h"

int main(int argc, char** argv) {
  if (argc > 1) return talvo::RunCommandLine(argc, argv);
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
