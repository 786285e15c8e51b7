// The one idiom for the words a kind of value goes by: a table of the values with their
// words, read both ways, and the list of its words a message gives.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace talvo {

template <typename Value>
struct Named {
  Value value;
  const char* word;   // as an option takes it and a file writes it: "modified", "cm"
  const char* title;  // as a title says it: "modified diatonic", "centimetres"
};

template <typename Value, std::size_t N>
std::optional<Value> ValueNamed(const std::array<Named<Value>, N>& table, std::string_view word) {
  for (const Named<Value>& named : table) {
    if (word == named.word) return named.value;
  }
  return std::nullopt;
}

// The entry of a value; none for a value the table has no word for.
template <typename Value, std::size_t N>
const Named<Value>* NamedOf(const std::array<Named<Value>, N>& table, Value value) {
  for (const Named<Value>& named : table) {
    if (named.value == value) return &named;
  }
  return nullptr;
}

// "in, cm or mm": every word of the table, as a message lists the words it takes.
template <typename Value, std::size_t N>
std::string WordsOf(const std::array<Named<Value>, N>& table, const char* last = " or ") {
  std::string words;
  for (std::size_t i = 0; i < N; ++i) words += (i == 0 ? "" : i + 1 == N ? last : ", ") + std::string(table[i].word);
  return words;
}

}  // namespace talvo
