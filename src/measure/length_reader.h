// The one grammar of numbers and lengths: every option and every file that reads a
// number or a length reads it here, so that what one takes another takes too.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "measure/refusal.h"
#include "measure/units.h"

namespace talvo {

// A text as a message quotes it: 'text', with anything unprintable escaped; past 80
// characters, its first 80 and its size.
std::string QuotedText(std::string_view text);

// The items of a comma-separated list, empty ones kept: "1,,2" is three.
std::vector<std::string_view> ListItems(std::string_view text);
// A text without its blanks (spaces, tabs, a carriage return) at either end.
std::string_view Trimmed(std::string_view text);
// A CSV line's fields, each trimmed.
std::vector<std::string_view> TrimmedItems(std::string_view line);

// A number as the full-screen program reads it (its single), and as a double for the
// exact distances.
struct ReadNumber {
  double value = 0;
  float single = 0;
};
// Why a number was refused: it is none at all, or it is one the program cannot hold.
struct NumberRefusal {
  bool notANumber;
  std::string why;
};
using CheckedNumber = Checked<ReadNumber, NumberRefusal>;

// The full-screen program's numbers ("1.5", "+.5", "6d-1", "2E3") with blanks around but,
// unlike a typed line, none inside: "25 5" is not 255.
CheckedNumber NumberOf(std::string_view text);
// "25-1/2" or "25 1/2": W + N / D, in double and rounded once to a single as the
// full-screen program does with its numerator and denominator.
CheckedNumber FractionOf(std::string_view text);

// A length's number and its unit suffix, if any: "in" or a double quote, "cm", "mm".
struct SplitLength {
  std::string_view number;
  std::optional<MeasureUnit> unit;
};
SplitLength WithoutUnit(std::string_view text);

// A length with its unit, "0.6mm" or "0.023in"; a bare number is refused: on an inch
// board 0.6 would be 15 mm.
Checked<Length> LengthOption(std::string_view text);
// The lengths an option takes, in millimetres: from the least (itself taken where
// `leastTaken`, as 0 for "none") to the most.
struct LengthRange {
  double leastMm;
  double mostMm;
  bool leastTaken = false;
};
// A length with its unit within its range.
Checked<Length> BoundedLength(std::string_view text, LengthRange range);

// A factor as a number or as the division a maker writes it in: "1.0183" or "100/98.2".
Checked<double> FactorOf(std::string_view text);
// A count: digits, with a minus for a negative one, and nothing else.
std::optional<int> WholeNumberOf(std::string_view text);
// A number with its unit's symbol after it: "73N", "82.41Hz"; none for anything else.
std::optional<double> NumberBefore(std::string_view text, std::string_view suffix);

}  // namespace talvo
