// Reading a chart of named frets: every row checked, the first fault named with its line.
#include "frets/fret_chart.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "frets/board_request.h"
#include "measure/float_chars.h"
#include "measure/length_reader.h"
#include "measure/outside_text.h"

namespace talvo {
namespace {

// The number must take up the whole field: "1.5x" stops the reading before the end and gives none.
// The finite check turns away text that reads as an infinity or a NaN.
std::optional<double> ChartNumberOf(std::string_view text) {
  double value = 0;
  const auto result = FloatFromChars(text.data(), text.data() + text.size(), value);
  if (text.empty() || result.ec != std::errc{} || result.ptr != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

// "3/2", "2", "1.0535".
std::optional<double> RatioOf(std::string_view text) {
  // Only the first slash splits, so "3/2/1" leaves "2/1" below the line, which is no number and
  // gives none.
  const auto slash = text.find('/');
  if (slash == std::string_view::npos) return ChartNumberOf(text);
  const auto over = ChartNumberOf(text.substr(0, slash)), under = ChartNumberOf(text.substr(slash + 1));
  // A zero or negative divisor stops here. A negative numerator passes, and PitchOf then refuses
  // it as not above 1.
  if (!over || !under || !(*under > 0)) return std::nullopt;
  return *over / *under;
}

// Cents and ratios both come out as a ratio above 1, so the rest of the chart's code never needs
// to know which the file used: 1200 cents and "2/1" both give 2.
Checked<double> PitchOf(std::string_view text, bool cents) {
  const std::string quoted = QuotedText(text);
  if (cents) {
    const auto value = ChartNumberOf(text);
    if (!value) return Refusal{.why = quoted + " is not a number of cents"};
    if (*value > kHighestChartCents) return Refusal{.why = quoted + " cents is past 2400, two octaves"};
    // So few cents that the ratio rounds to 1 would put the fret on the nut.
    const double ratio = std::exp2(*value / 1200);
    if (!(ratio > 1)) return Refusal{.why = quoted + " cents is not above the open string"};
    return ratio;
  }
  const auto ratio = RatioOf(text);
  if (!ratio) return Refusal{.why = quoted + " is not a ratio such as 3/2 or 1.0535"};
  if (!(*ratio > 1)) return Refusal{.why = "the ratio " + quoted + " is not above 1, the open string"};
  if (*ratio > 4) return Refusal{.why = "the ratio " + quoted + " is past 4/1, two octaves"};
  return *ratio;
}

Checked<NamedFret> FretOf(std::string_view line, bool cents, const std::vector<NamedFret>& before) {
  const std::vector<std::string_view> fields = TrimmedItems(line);
  if (fields.size() != 2)
    return Refusal{.why = "has " + std::to_string(fields.size()) + " fields, not the 2 of name," +
                          (cents ? "cents" : "ratio")};
  const std::string_view name = fields[0];
  if (name.empty()) return Refusal{.why = "the name is missing"};
  if (PrintableText(name) != name) return Refusal{.why = "the name " + QuotedText(name) + " is not printable text"};
  // Counts characters, not bytes: UTF-8 continuation bytes (10xxxxxx) are passed over, so "6½" is
  // 2 characters in 3 bytes.
  const auto characters = std::count_if(name.begin(), name.end(),
                                        [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; });
  if (static_cast<std::size_t>(characters) > kLongestFretName)
    return Refusal{.why = "the name " + QuotedText(name) + " is longer than 40 characters"};
  if (std::any_of(before.begin(), before.end(), [&](const NamedFret& fret) { return fret.name == name; }))
    return Refusal{.why = "the name " + QuotedText(name) + " is given twice"};
  const auto pitch = PitchOf(fields[1], cents);
  if (!pitch) return pitch.refusal();
  // Comparing with the last fret alone is enough, since each earlier one passed this same test. An
  // equal pitch is refused too.
  if (!before.empty() && !(*pitch > before.back().ratio))
    return Refusal{.why = "the fret is not above the one before it"};
  return NamedFret{std::string(name), *pitch};
}

// Needs at least one fret, as back() has no meaning on an empty chart. The small tolerance lets an
// octave that was worked out from cents or a division differ from 2 by rounding.
bool RepeatsByOctaves(const std::vector<NamedFret>& frets) {
  return std::abs(frets.back().ratio - 2) < 1e-12 &&
         std::all_of(frets.begin(), frets.end(), [](const NamedFret& fret) { return fret.ratio <= 2 + 1e-12; });
}

}  // namespace

Checked<FretChart> ReadFretChart(std::string_view text) {
  const auto lines = CsvLinesOf(text, kLargestChartFile);
  if (!lines) return lines.refusal();
  FretChart chart;
  // Empty until the header is read, so it also tells a file with no header from one with a header
  // and no frets.
  std::optional<bool> cents;
  for (const auto& [number, line] : *lines) {
    if (!cents) {
      if (line != "name,ratio" && line != "name,cents")
        return AtLine(number, "the header is not name,ratio nor name,cents");
      cents = line == "name,cents";
      continue;
    }
    const auto fret = FretOf(line, *cents, chart.frets);
    if (!fret) return AtLine(number, fret.refusal().why);
    if (chart.frets.size() == static_cast<std::size_t>(kMostBoardFrets))
      return AtLine(number, "a chart has " + std::to_string(kMostBoardFrets) + " frets at most");
    chart.frets.push_back(*fret);
  }
  if (chart.frets.empty())
    return AtLine(0, cents ? "the file has no frets" : "the file has no header name,ratio or name,cents");
  chart.byOctaves = RepeatsByOctaves(chart.frets);
  return chart;
}

// Frets count from 1, so the nut is not among them. A chart that repeats has every higher fret;
// another ends with its last row.
bool ChartHasFret(const FretChart& chart, int fret) {
  return fret >= 1 && (chart.byOctaves || fret <= static_cast<int>(chart.frets.size()));
}

// Takes a fret that ChartHasFret accepts. Counting from fret - 1 keeps the octave itself in the
// first round: with 7 rows, fret 7 is the last row undoubled, and fret 9 is row 2 with its ratio
// doubled.
double RatioOfChartFret(const FretChart& chart, int fret) {
  const int count = static_cast<int>(chart.frets.size());
  return std::exp2((fret - 1) / count) * chart.frets[static_cast<std::size_t>((fret - 1) % count)].ratio;
}

// One apostrophe for each whole octave: with 7 rows, fret 9 is row 2's name with one, fret 16 the
// same name with two.
std::string NameOfChartFret(const FretChart& chart, int fret) {
  const int count = static_cast<int>(chart.frets.size());
  return chart.frets[static_cast<std::size_t>((fret - 1) % count)].name + std::string((fret - 1) / count, '\'');
}

}  // namespace talvo
