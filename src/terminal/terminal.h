// The real terminal behind the console: raw keyboard bytes in, rendered frames out, and
// the terminal always handed back as it was found.
#pragma once

#include <memory>

#include "console/console.h"
#include "console/terminal_renderer.h"

namespace talvo {

// A signal that ends the process arrived (SIGTERM, SIGHUP, SIGINT, SIGQUIT and the rest),
// or the terminal hung up; the program restores the terminal and ends by that signal.
struct TerminationRequested {
  int signal;
};

class TerminalSession final : public KeyboardPort, public DisplayPort {
 public:
  // Takes over the terminal, or explains on standard error why it cannot.
  static std::unique_ptr<TerminalSession> Open();
  ~TerminalSession() override;
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  std::string PollKey() override;
  void WaitForInput() override;
  void Present(const ScreenModel& screen) override;
  void Bell() override;
  void Finish(const ScreenModel& screen) override;

  // Puts the terminal's modes, cursor and colours back; a second call does nothing.
  void Restore();

 private:
  explicit TerminalSession(TerminalCodes codes);
  void HandTerminalBack();
  void ReadWaitingBytes();
  void DropUnseenKeys();
  void Suspend();
  struct State;
  std::unique_ptr<State> state_;
};

// Ends the process by the signal, with its default action, as the shell expects.
[[noreturn]] void EndBySignal(int signal);

}  // namespace talvo
