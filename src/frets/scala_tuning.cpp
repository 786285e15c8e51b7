// The Scala reader: every rule of the format, and what makes a tuning unfit for frets.
#include "frets/scala_tuning.h"

#include <charconv>
#include <cmath>

#include "measure/float_chars.h"
#include "measure/length_reader.h"
#include "measure/outside_text.h"

namespace talvo {
namespace {

// A text file has no control bytes but tabs, line ends and form feeds.
bool IsText(std::string_view text) {
  for (const char character : text) {
    // A plain char may be signed, and then bytes from 0x80 up would be negative and fall below
    // 0x20. The cast keeps accented letters from being refused as control bytes.
    const auto byte = static_cast<unsigned char>(character);
    if ((byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f') || byte == 0x7F) return false;
  }
  return true;
}

// The file's text in UTF-8: without a byte order mark, and read as ISO 8859-1 (which
// Scala files written on older systems are) where it is not UTF-8.
std::string Utf8TextOf(std::string_view text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  // A mark left in place would hide a "!" at the start of the first line, and that comment would
  // be taken for the description.
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  return IsUtf8(text) ? std::string(text) : Utf8OfLatin1(text);
}

// Gives an empty view for a blank line, which the callers refuse as a missing value.
std::string_view FirstWord(std::string_view text) {
  text = Trimmed(text);
  return text.substr(0, text.find_first_of(" \t"));
}

// The digits must reach the end of the text, so "12x" fails, as does a number too large for long
// long. A minus sign is read, so callers check the sign themselves. Use the value only after a
// true result.
bool WholeNumber(std::string_view text, long long& value) {
  if (text.empty()) return false;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc{} && result.ptr == text.data() + text.size();
}

// One pitch: "701.955" cents, "3/2", or "2"; a refusal text when it is none.
Checked<double> PitchOf(std::string_view line) {
  const std::string_view value = FirstWord(line);
  if (value.empty()) return Refusal{.why = "a pitch is missing"};
  // The dot alone decides the kind: "702.0" is cents, a ratio of about 1.5, while "702" is the
  // ratio 702/1.
  if (value.find('.') != std::string_view::npos) {
    double cents = 0;
    const auto result = FloatFromChars(value.data(), value.data() + value.size(), cents);
    if (result.ec != std::errc{} || result.ptr != value.data() + value.size() || !std::isfinite(cents)) {
      return Refusal{.why = QuotedText(value) + " is not a number of cents"};
    }
    const double ratio = std::exp2(cents / 1200);
    // A finite number of cents can still overflow here: 1300000.0 cents asks for 2 to the power
    // 1083, beyond a double.
    if (!std::isfinite(ratio))
      return Refusal{.why = QuotedText(value) + " cents is past the range of the program's numbers"};
    return ratio;
  }
  // Without a slash the first substr takes the whole word and the denominator stays 1. In "3/2/1"
  // the part after the first slash is "2/1", which is no whole number, so it is refused.
  const auto slash = value.find('/');
  long long numerator = 0, denominator = 1;
  if (!WholeNumber(value.substr(0, slash), numerator) ||
      (slash != std::string_view::npos && !WholeNumber(value.substr(slash + 1), denominator))) {
    return Refusal{.why = QuotedText(value) + " is not a ratio a/b, a whole number or cents"};
  }
  if (numerator <= 0 || denominator <= 0)
    return Refusal{.why = "the ratio '" + std::string(value) + "' has a zero or a negative"};
  // Both are converted first, since whole-number division would turn 3/2 into 1.
  return static_cast<double>(numerator) / static_cast<double>(denominator);
}

}  // namespace

Checked<ScalaTuning> ReadScala(std::string_view file) {
  if (file.size() > kLargestScalaFile) return AtLine(0, "the file is over 1 MiB");
  if (!IsText(file)) return AtLine(0, "the file is not text");
  // Owns the bytes that the views below point into, so it must outlive the loop.
  const std::string utf8 = Utf8TextOf(file);
  const std::string_view text = utf8;
  ScalaTuning tuning;
  int lineNumber = 0;
  int stage = 0;  // 0: the description, 1: the count, 2: the pitches
  long long count = 0;
  int countLine = 0;
  for (std::size_t start = 0; start < text.size();) {
    // A last line without a line end runs to the end of the text, and start then passes the size
    // and ends the loop.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    // Comments are skipped after the line is counted, so refusals name the line as an editor shows
    // it.
    if (!line.empty() && line[0] == '!') continue;
    // A blank line counts as an empty description here, whereas blank lines among the pitches are
    // skipped.
    if (stage == 0) {
      tuning.description = std::string(Trimmed(line));
      stage = 1;
    } else if (stage == 1) {
      // At least one note is required, as RatioOfStep divides by their number.
      if (!WholeNumber(FirstWord(line), count) || count < 1) {
        return AtLine(lineNumber, QuotedText(FirstWord(line)) + " is not a number of notes");
      }
      countLine = lineNumber;
      stage = 2;
    } else if (!Trimmed(line).empty()) {
      if (static_cast<long long>(tuning.ratios.size()) == count) {
        return AtLine(lineNumber, "more pitches than the " + std::to_string(count) + " the file counts");
      }
      const auto pitch = PitchOf(line);
      if (!pitch) return AtLine(lineNumber, pitch.refusal().why);
      const double ratio = *pitch;
      const double before = tuning.ratios.empty() ? 1.0 : tuning.ratios.back();
      // Equal pitches are refused too. The first is held against 1/1, so the last, the period, is
      // the largest and above 1.
      if (!(ratio > before)) {
        return AtLine(lineNumber, tuning.ratios.empty() ? "the pitch is not above 1/1"
                                                        : "the pitch is not above the one before it");
      }
      tuning.ratios.push_back(ratio);
    }
  }
  if (stage < 2) return AtLine(lineNumber, "the number of notes is missing");
  if (static_cast<long long>(tuning.ratios.size()) != count) {
    return AtLine(countLine, "the file counts " + std::to_string(count) + " notes but has " +
                                 std::to_string(tuning.ratios.size()));
  }
  return tuning;
}

// The list leaves out 1/1, hence the step less one. With 12 notes, step 12 is the last note
// itself, and step 13 gives period 1 and degree 0: the period times the first note. Steps count
// from 0 upward.
double RatioOfStep(const ScalaTuning& tuning, int step) {
  if (step == 0) return 1;
  const int notes = static_cast<int>(tuning.ratios.size());
  const int period = (step - 1) / notes;
  const int degree = (step - 1) % notes;
  return std::pow(tuning.ratios.back(), period) * tuning.ratios[static_cast<std::size_t>(degree)];
}

}  // namespace talvo
