// A refusal is a value: what is wrong, where (an option, or a file and its line), and why.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace talvo {

// What refuses a request: where it is wrong ("--scale", or "strings.csv:3"), and why. A
// reader's refusal names no option (the caller that read the option's text names it) and,
// of a file's text, its line.
struct Refusal {
  std::string option = {};  // "--scale"; none for the request as a whole
  std::string why = {};     // "'0' is not above 0: give a length above 0 such as 25.5in, ..."
  int line = 0;             // the file's line, from 1; 0 for the file as a whole, or no file

  std::string Message() const { return option.empty() ? why : option + ": " + why; }
  // The same refusal, of the option that gave the text.
  Refusal For(std::string_view named) const { return {std::string(named), why, line}; }
};

// A file's refusal at its line (0 for the file as a whole).
inline Refusal AtLine(int line, std::string why) { return {{}, std::move(why), line}; }

// A value, or why it is refused. Tested as a bool; its value read only where it holds one.
template <typename Value, typename Why = Refusal>
class Checked {
 public:
  Checked(Value value) : state_(std::in_place_index<0>, std::move(value)) {}
  Checked(Why why) : state_(std::in_place_index<1>, std::move(why)) {}

  explicit operator bool() const { return state_.index() == 0; }
  const Value& value() const& { return std::get<0>(state_); }
  Value& value() & { return std::get<0>(state_); }
  Value&& value() && { return std::get<0>(std::move(state_)); }
  const Value& operator*() const& { return value(); }
  Value& operator*() & { return value(); }
  Value&& operator*() && { return std::move(*this).value(); }
  const Value* operator->() const { return &value(); }
  Value* operator->() { return &value(); }
  Value value_or(Value otherwise) const { return *this ? value() : otherwise; }
  const Why& refusal() const { return std::get<1>(state_); }

 private:
  std::variant<Value, Why> state_;
};

}  // namespace talvo
