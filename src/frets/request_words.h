// The words the workshop command reads and writes for each kind of value: one table a
// kind, read both ways, so that what the options take and what the files say can never
// drift apart.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "entry/request_state.h"

namespace talvo {

template <typename Value>
struct Named {
  Value value;
  const char* word;   // as an option takes it and a CSV or JSON file writes it: "modified", "cm"
  const char* title;  // as a title says it: "modified diatonic", "centimetres"
};

inline constexpr std::array<Named<Configuration>, 3> kConfigurationWords = {{
    {Configuration::Diatonic, "diatonic", "diatonic"},
    {Configuration::ModifiedDiatonic, "modified", "modified diatonic"},
    {Configuration::Chromatic, "chromatic", "chromatic"},
}};

inline constexpr std::array<Named<MeasureUnit>, 3> kUnitWords = {{
    {MeasureUnit::Inches, "in", "inches"},
    {MeasureUnit::Centimetres, "cm", "centimetres"},
    {MeasureUnit::Millimetres, "mm", "millimetres"},
}};

inline constexpr std::array<Named<DulcimerScale>, 2> kDulcimerScaleWords = {{
    {DulcimerScale::Short, "short", "short"},
    {DulcimerScale::Long, "long", "long"},
}};

template <typename Value, std::size_t N>
std::optional<Value> ValueNamed(const std::array<Named<Value>, N>& table, std::string_view word) {
  for (const Named<Value>& named : table) {
    if (word == named.word) return named.value;
  }
  return std::nullopt;
}

// The entry of a value; every value of the kind has one, but for DulcimerScale::None.
template <typename Value, std::size_t N>
const Named<Value>* NamedOf(const std::array<Named<Value>, N>& table, Value value) {
  for (const Named<Value>& named : table) {
    if (named.value == value) return &named;
  }
  return nullptr;
}

inline const char* UnitSymbol(MeasureUnit unit) { return NamedOf(kUnitWords, unit)->word; }
inline const char* UnitName(MeasureUnit unit) { return NamedOf(kUnitWords, unit)->title; }
inline const char* ConfigurationWord(Configuration configuration) { return NamedOf(kConfigurationWords, configuration)->word; }
inline const char* ConfigurationTitle(Configuration configuration) {
  return NamedOf(kConfigurationWords, configuration)->title;
}

}  // namespace talvo
