// A console driven by a script of keys, recording the screen at every wait for a key.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/pc_keys.h"

namespace talvo::testing {

// Gives one key each time the program waits, so that every wait has its snapshot; a
// script that runs out ends the run.
class ScriptedKeyboard final : public KeyboardPort {
 public:
  explicit ScriptedKeyboard(std::vector<std::string> keys) : keys_(std::move(keys)) {}
  std::string PollKey() override;
  void WaitForInput() override;

 private:
  std::vector<std::string> keys_;
  std::size_t released_ = 0;
  std::size_t taken_ = 0;
};

class RecordingDisplay final : public DisplayPort {
 public:
  void Present(const ScreenModel& screen) override { snapshots.push_back(screen); }
  void Bell() override { ++bells; }
  void Finish(const ScreenModel& screen) override {
    finished = true;
    finalScreen = screen;
  }

  std::vector<ScreenModel> snapshots;
  int bells = 0;
  bool finished = false;
  ScreenModel finalScreen;
};

struct ScriptedConsole {
  explicit ScriptedConsole(std::vector<std::string> keys = {})
      : keyboard(std::move(keys)), console(keyboard, display) {}
  const ScreenModel& Screen() const { return console.Screen(); }
  // The screen as it stood while the program waited for its last key.
  const ScreenModel& LastWait() const { return display.snapshots.back(); }

  ScriptedKeyboard keyboard;
  RecordingDisplay display;
  Console console;
};

// The keys that type a text, one character each, then Enter when asked.
std::vector<std::string> Typed(const std::string& text, bool thenEnter = true);
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts);

// Keys that pass the title and notice screens.
std::vector<std::string> PastOpeningScreens();

}  // namespace talvo::testing
