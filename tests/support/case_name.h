// Names for the cases of a parameterised test: readable, and the same in every build, so
// that `ctest -R` can pick one case by name.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace talvo::testing {

// "C03_25_5" for the fourth case, whose text is "25.5": the case's number, then its text
// with every character that cannot stand in a test name as an underscore.
inline std::string CaseName(std::size_t index, std::string_view text) {
  std::string name = (index < 10 ? "C0" : "C") + std::to_string(index) + "_";
  for (const char character : text.substr(0, 40)) {
    const bool fits = (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
                      (character >= '0' && character <= '9');
    name += fits ? character : '_';
  }
  return name;
}

}  // namespace talvo::testing
