// Prints what the terminal should show after the program has read the bytes on
// standard input, each typed on its own: the bytes decoded as the terminal session does,
// the program run on the scripted console, and its last screen laid out for the terminal.
#include <iostream>
#include <iterator>

#include "console/cp437.h"
#include "console/key_decoder.h"
#include "console/terminal_renderer.h"
#include "screens/program_flow.h"
#include "support/scripted_console.h"

int main() {
  const std::string bytes{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
  talvo::KeyDecoder decoder;
  std::vector<std::string> keys;
  std::int64_t now = 0;
  for (const char byte : bytes) {
    decoder.Feed(std::string_view(&byte, 1), now);
    now += 2 * talvo::KeyDecoder::kEscapeTimeoutMs;
    decoder.Expire(now);
    while (decoder.HasKey()) keys.push_back(decoder.TakeKey());
  }
  talvo::testing::ScriptedConsole scripted(keys);
  talvo::RunProgram(scripted.console);
  const talvo::ScreenModel& screen =
      scripted.display.finished ? scripted.display.finalScreen : scripted.display.snapshots.back();
  const auto cells = talvo::TerminalCellsOf(screen, talvo::kScreenRows);
  for (int row = 0; row < talvo::kScreenRows; ++row) {
    std::string line;
    for (int column = 0; column < talvo::kTerminalColumnsNeeded; ++column) {
      talvo::AppendUtf8(line, cells[static_cast<std::size_t>(row * talvo::kTerminalColumnsNeeded + column)].glyph);
    }
    line.erase(line.find_last_not_of(' ') + 1);
    std::cout << line << '\n';
  }
}
