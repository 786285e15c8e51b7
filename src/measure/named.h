// The one idiom for the words a kind of value goes by: a table of the values with their
// words (any entry with a value and a word), read both ways, and the list of its words a
// refusal gives.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "measure/outside_text.h"
#include "measure/refusal.h"

namespace talvo {

template <typename Value>
struct Named {
  Value value;
  const char* word;   // as an option takes it and a file writes it: "modified", "cm"
  const char* title;  // as a title says it: "modified diatonic", "centimetres"
};

template <typename Table>
using ValueOf = std::remove_cv_t<decltype(std::declval<Table>()[0].value)>;

template <typename Table>
std::optional<ValueOf<Table>> ValueNamed(const Table& table, std::string_view word) {
  for (const auto& entry : table) {
    if (word == entry.word) return entry.value;
  }
  return std::nullopt;
}

// The entry of a value; none for a value the table has no word for.
template <typename Table>
const auto* NamedOf(const Table& table, ValueOf<Table> value) {
  for (const auto& entry : table) {
    if (entry.value == value) return &entry;
  }
  return static_cast<decltype(&table[0])>(nullptr);
}

// "in, cm or mm": every word of the table, as a message lists the words it takes.
template <typename Table>
std::string WordsOf(const Table& table) {
  std::string words;
  for (std::size_t i = 0; i < table.size(); ++i) {
    words += (i == 0 ? "" : i + 1 == table.size() ? " or " : ", ") + std::string(table[i].word);
  }
  return words;
}

// The value a word names, or the refusal that lists the words: "'x' is not equal or proportional".
template <typename Table>
Checked<ValueOf<Table>> WordOption(const Table& table, std::string_view text) {
  if (const auto value = ValueNamed(table, text)) return *value;
  return Refusal{.why = "'" + PrintableText(text) + "' is not " + WordsOf(table)};
}

}  // namespace talvo
