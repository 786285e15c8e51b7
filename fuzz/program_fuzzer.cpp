// The whole program on the scripted console, with the keys the input bytes stand for:
// a 0 byte and the byte after it make an extended key, any other byte a character key.
// Every run must end when its keys run out, with the cursor on the screen and every
// number of a table finite.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "screens/program_flow.h"
#include "support/screen_picture.h"
#include "support/scripted_console.h"

namespace {

using talvo::ScreenModel;

void Require(bool condition) {
  if (!condition) std::abort();
}

// Checks the screen at every wait for a key and at the end.
class CheckingDisplay final : public talvo::DisplayPort {
 public:
  void Present(const ScreenModel& screen) override { Check(screen); }
  void Bell() override {}
  void Finish(const ScreenModel& screen) override { Check(screen); }

 private:
  static void Check(const ScreenModel& screen) {
    Require(screen.columns == 40 || screen.columns == 80);
    Require(screen.cursorRow >= 1 && screen.cursorRow <= talvo::kScreenRows);
    Require(screen.cursorColumn >= 1 && screen.cursorColumn <= screen.columns + 1);
    const bool table = screen.mode == 0 && talvo::testing::TextAt(screen, 2, 15, 7) == " LEN...";
    if (!table) return;
    for (int row = 2; row <= 22; ++row) {
      const std::string text = talvo::testing::RowText(screen, row);
      Require(text.find("INF") == std::string::npos && text.find("NAN") == std::string::npos);
    }
  }
};

std::vector<std::string> KeysOf(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0 && i + 1 < size) {
      keys.push_back(talvo::ExtendedKey(data[++i]));
    } else if (data[i] != 0) {
      keys.emplace_back(1, static_cast<char>(data[i]));
    }
  }
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  talvo::testing::ScriptedKeyboard keyboard(KeysOf(data, size));
  CheckingDisplay display;
  talvo::Console console(keyboard, display);
  Require(talvo::RunProgram(console) == 0);
  return 0;
}
