// A refusal is a value: what is wrong, where (an option, or a file and its line), and why.
#pragma once

#include <string>
#include <variant>

namespace talvo {

// A value, or the reason it is refused (without the program's name or the option's).
template <typename Value>
using Parsed = std::variant<Value, std::string>;

template <typename Value>
bool Refused(const Parsed<Value>& checked) {
  return std::holds_alternative<std::string>(checked);
}

// What refuses a request: where it is wrong ("--scale", or "strings.csv:3"), and why.
struct Refusal {
  std::string option;  // "--scale"; none for the request as a whole
  std::string why;     // "'0' is not above 0: give a length above 0 such as 25.5in, ..."
  std::string Message() const { return option.empty() ? why : option + ": " + why; }  // none: the request as a whole
};
template <typename Value>
using Checked = std::variant<Value, Refusal>;

// What refuses a file's text: the line (from 1; 0 for the file as a whole) and why. The
// option that named the file and the file's name make it a Refusal.
struct LineRefusal {
  int line = 0;
  std::string why;
};

}  // namespace talvo
