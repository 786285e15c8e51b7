// The one grammar of numbers and lengths that every option and every file reads.
#include "measure/length_reader.h"

#include <charconv>

#include "measure/float_chars.h"
#include "measure/number_reader.h"
#include "measure/number_text.h"
#include "measure/outside_text.h"

namespace talvo {
namespace {

NumberRefusal NotANumber(std::string_view text) { return {true, QuotedText(text) + " is not a number"}; }
NumberRefusal PastTheRange(std::string_view text) {
  return {false, QuotedText(text) + " is past the range of the program's numbers"};
}

}  // namespace

std::string QuotedText(std::string_view text) {
  // A refusal quotes what it was given, it does not echo it: a slip of 900 KB is cut short.
  constexpr std::size_t kMostQuoted = 80;
  std::size_t characters = 0, end = 0;
  for (; end < text.size(); ++end) {
    const bool continuation = (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80;
    if (!continuation && characters++ == kMostQuoted) break;
  }
  if (end == text.size()) return "'" + PrintableText(text) + "'";
  return "'" + PrintableText(text.substr(0, end)) + "...' (" + std::to_string(text.size()) + " bytes)";
}

CheckedNumber NumberOf(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  const auto last = text.find_last_not_of(" \t");
  if (first == std::string_view::npos) return NotANumber(text);
  text = text.substr(first, last - first + 1);
  const NumberReading reading = ReadNumberLine(text);
  if (text.find_first_of(" \t") != std::string_view::npos || reading.kind == NumberReading::Kind::NotANumber) {
    return NotANumber(text);
  }
  if (reading.kind == NumberReading::Kind::Overflow) return PastTheRange(text);
  std::string decimal;
  for (const char character : text) {
    if (character == ' ' || character == '\t') continue;
    decimal += (character == 'D' || character == 'd') ? 'e' : character;
  }
  if (decimal.front() == '+') decimal.erase(0, 1);
  if (decimal.front() == '.' || decimal.compare(0, 2, "-.") == 0) decimal.insert(decimal.find('.'), "0");
  double value = 0;
  FloatFromChars(decimal.data(), decimal.data() + decimal.size(), value);
  return ReadNumber{value, reading.value};
}

SplitLength WithoutUnit(std::string_view text) {
  const auto endsWith = [&text](std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
  };
  if (endsWith("in")) return {text.substr(0, text.size() - 2), MeasureUnit::Inches};
  if (endsWith("\"")) return {text.substr(0, text.size() - 1), MeasureUnit::Inches};
  if (endsWith("cm")) return {text.substr(0, text.size() - 2), MeasureUnit::Centimetres};
  if (endsWith("mm")) return {text.substr(0, text.size() - 2), MeasureUnit::Millimetres};
  return {text, std::nullopt};
}

CheckedNumber FractionOf(std::string_view text) {
  const auto slash = text.find('/');
  const auto gap = text.find_last_of(" -", slash);
  if (gap == std::string_view::npos || gap == 0) return NotANumber(text);
  const auto whole = NumberOf(text.substr(0, gap));
  const auto numerator = NumberOf(text.substr(gap + 1, slash - gap - 1));
  const auto denominator = NumberOf(text.substr(slash + 1));
  for (const auto* part : {&whole, &numerator, &denominator}) {
    if (!*part) return NotANumber(text);
  }
  const ReadNumber w = *whole, n = *numerator, d = *denominator;
  if (d.single == 0) return NumberRefusal{false, QuotedText(text) + " has a fraction with denominator 0"};
  const auto single = NearestSingle(static_cast<double>(n.single) / d.single + w.single);
  if (!single) return PastTheRange(text);
  return ReadNumber{w.value + n.value / d.value, *single};
}

Checked<Length> LengthOption(std::string_view text) {
  const SplitLength split = WithoutUnit(text);
  const auto number = NumberOf(split.number);
  if (!number) return Refusal{.why = QuotedText(text) + " is not a length such as 0.6mm or 0.023in"};
  if (!split.unit) {
    return Refusal{.why = QuotedText(text) + " has no unit: give " + std::string(text) + "mm or " + std::string(text) +
                          "in"};
  }
  return Length::Of(number->value, *split.unit);
}

Checked<Length> BoundedLength(std::string_view text, LengthRange range) {
  const auto length = LengthOption(text);
  if (!length) return length;
  const double value = length->Mm();
  const bool aboveLeast = range.leastTaken ? value >= range.leastMm : value > range.leastMm;
  if (aboveLeast && value <= range.mostMm) return length;
  return Refusal{.why = QuotedText(text) + " is not a length " + (range.leastTaken ? "from " : "above ") +
                        ExactNumber(range.leastMm) + (range.leastTaken ? " to " : " and up to ") +
                        ExactNumber(range.mostMm) + " mm"};
}

std::vector<std::string_view> ListItems(std::string_view text) {
  std::vector<std::string_view> items;
  for (std::size_t start = 0;;) {
    const std::size_t comma = text.find(',', start);
    items.push_back(text.substr(start, comma - start));
    if (comma == std::string_view::npos) return items;
    start = comma + 1;
  }
}

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::vector<std::string_view> TrimmedItems(std::string_view line) {
  std::vector<std::string_view> items = ListItems(line);
  for (std::string_view& item : items) item = Trimmed(item);
  return items;
}

Checked<double> FactorOf(std::string_view text) {
  const auto slash = text.find('/');
  if (slash == std::string_view::npos) {
    const auto number = NumberOf(text);
    if (!number) return Refusal{.why = number.refusal().why};
    return number->value;
  }
  const auto dividend = NumberOf(text.substr(0, slash));
  const auto divisor = NumberOf(text.substr(slash + 1));
  if (!dividend || !divisor) return Refusal{.why = QuotedText(text) + " is not a number"};
  return dividend->value / divisor->value;
}

std::optional<int> WholeNumberOf(std::string_view text) {
  int value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc{} || result.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> NumberBefore(std::string_view text, std::string_view suffix) {
  if (text.size() <= suffix.size() || text.substr(text.size() - suffix.size()) != suffix) return std::nullopt;
  const CheckedNumber number = NumberOf(text.substr(0, text.size() - suffix.size()));
  if (!number) return std::nullopt;
  return number->value;
}

}  // namespace talvo
