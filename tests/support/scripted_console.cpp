// The scripted keyboard and key helpers for screen tests.
#include "support/scripted_console.h"

namespace talvo::testing {

std::string ScriptedKeyboard::PollKey() {
  if (taken_ < released_) return keys_[taken_++];
  return {};
}

void ScriptedKeyboard::WaitForInput() {
  if (released_ >= keys_.size()) throw InputEnded{};
  ++released_;
}

std::vector<std::string> Typed(const std::string& text, bool thenEnter) {
  std::vector<std::string> keys;
  for (const char character : text) keys.emplace_back(1, character);
  if (thenEnter) keys.emplace_back("\r");
  return keys;
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> keys;
  for (const auto& part : parts) keys.insert(keys.end(), part.begin(), part.end());
  return keys;
}

std::vector<std::string> PastOpeningScreens() { return {" ", " "}; }

}  // namespace talvo::testing
