// The line editor and the number reader behind InputNumber.
#include "console/line_input.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "console/console.h"

namespace talvo {
namespace {

constexpr std::size_t kLongestLine = 255;
constexpr std::size_t kTabWidth = 8;

enum Scan : unsigned char {
  kF1 = 59, kF10 = 68, kF11 = 133, kF12 = 134, kHome = 71, kLeft = 75, kRight = 77, kEnd = 79,
  kInsert = 82, kDelete = 83, kCtrlLeft = 115, kCtrlRight = 116, kCtrlEnd = 117,
};

bool IsDigit(char character) { return character >= '0' && character <= '9'; }

// Exponent digits beyond this already put any mantissa far outside the single range.
constexpr long long kExponentLimit = 100000;

struct Scanner {
  std::string_view text;
  std::size_t position = 0;

  bool AtEnd() const { return position == text.size(); }
  bool Take(std::string_view choices) {
    if (AtEnd() || choices.find(text[position]) == std::string_view::npos) return false;
    ++position;
    return true;
  }
};

// The value of a well-formed number: significant digits, their power of ten and a sign.
NumberReading ValueOf(bool negative, std::string digits, long long power) {
  const auto firstNonZero = digits.find_first_not_of('0');
  const float zero = negative ? -0.0F : 0.0F;
  if (firstNonZero == std::string::npos) return {NumberReading::Kind::Number, zero};
  digits.erase(0, firstNonZero);
  const long long leadingPower = power + static_cast<long long>(digits.size()) - 1;
  if (leadingPower > 39) return {NumberReading::Kind::Overflow, 0};
  if (leadingPower < -47) return {NumberReading::Kind::Number, zero};
  const std::string text = digits + "e" + std::to_string(power);
  float magnitude = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (result.ec == std::errc::result_out_of_range) {
    if (leadingPower > 0) return {NumberReading::Kind::Overflow, 0};
    magnitude = 0;
  }
  return {NumberReading::Kind::Number, negative ? -magnitude : magnitude};
}

// Digits with at most one point: "25.5" gives the digits 255 and the power -1.
bool ScanMantissa(Scanner& scanner, std::string& digits, long long& power) {
  bool seenPoint = false;
  for (; !scanner.AtEnd(); ++scanner.position) {
    const char character = scanner.text[scanner.position];
    if (IsDigit(character)) {
      digits += character;
      if (seenPoint) --power;
    } else if (character == '.' && !seenPoint) {
      seenPoint = true;
    } else {
      break;
    }
  }
  return !digits.empty();
}

// A sign and digits after E or D; a huge exponent is held at a bound far past the range.
bool ScanExponent(Scanner& scanner, long long& power) {
  const bool negative = scanner.Take("-");
  if (!negative) scanner.Take("+");
  long long exponent = 0;
  bool anyDigit = false;
  while (!scanner.AtEnd() && IsDigit(scanner.text[scanner.position])) {
    exponent = std::min(exponent * 10 + (scanner.text[scanner.position++] - '0'), kExponentLimit);
    anyDigit = true;
  }
  power += negative ? -exponent : exponent;
  return anyDigit;
}

class LineEditor {
 public:
  explicit LineEditor(Console& console)
      : console_(console),
        startRow_(console.CursorRow()),
        startColumn_(console.CursorColumn()),
        scrollsSeen_(console.ScrollCount()) {}

  std::string Read() {
    ShowCursorShape();
    for (;;) {
      const std::string key = WaitForKey(console_);
      if (key == "\r") break;
      Apply(key);
      Show();
    }
    PlaceCursor();
    console_.PrintTextLine("");
    console_.SetCursorShape(CursorShape::Hidden);
    return line_;
  }

 private:
  void Apply(const std::string& key) {
    if (key.size() == 1) return ApplyCharacter(static_cast<unsigned char>(key[0]));
    if (key.size() == 2 && key[0] == '\0') return ApplyExtended(static_cast<unsigned char>(key[1]));
    console_.Bell();
  }

  void ApplyCharacter(unsigned char character) {
    if (character == 8) return Backspace();
    if (character == 9) return Tab();
    if (character == 27) {
      line_.clear();
      cursor_ = 0;
      return;
    }
    if (character >= 32) return Type(static_cast<char>(character));
    console_.Bell();
  }

  void ApplyExtended(unsigned char scan) {
    switch (scan) {
      case kDelete:
        if (cursor_ < line_.size()) line_.erase(cursor_, 1);
        return;
      case kLeft:
        if (cursor_ > 0) --cursor_;
        return;
      case kRight:
        if (cursor_ < line_.size()) {
          ++cursor_;
        } else {
          Type(' ');
        }
        return;
      case kCtrlLeft: return PreviousWord();
      case kCtrlRight: return NextWord();
      case kHome:
        cursor_ = 0;
        return;
      case kEnd:
        cursor_ = line_.size();
        return;
      case kCtrlEnd:
        line_.erase(cursor_);
        return;
      case kInsert:
        insert_ = !insert_;
        ShowCursorShape();
        return;
      case kF11:
      case kF12: return;
      default:
        if (scan >= kF1 && scan <= kF10) return;
        console_.Bell();
    }
  }

  // Overtype replaces the character under the cursor; at the end, or in insert mode,
  // the character is added, as long as the line stays within 255 characters.
  void Type(char character) {
    if (!insert_ && cursor_ < line_.size()) {
      line_[cursor_++] = character;
      return;
    }
    if (line_.size() >= kLongestLine) {
      console_.Bell();
      return;
    }
    line_.insert(line_.begin() + static_cast<std::ptrdiff_t>(cursor_++), character);
  }

  // At the start of a line there is nothing to the left: the character under the
  // cursor goes instead.
  void Backspace() {
    if (cursor_ > 0) {
      line_.erase(--cursor_, 1);
    } else if (!line_.empty()) {
      line_.erase(0, 1);
    }
  }

  void Tab() {
    const std::size_t blanks = kTabWidth - cursor_ % kTabWidth;
    for (std::size_t i = 0; i < blanks; ++i) Type(' ');
  }

  static bool IsWordCharacter(char character) { return std::isalnum(static_cast<unsigned char>(character)) != 0; }

  void PreviousWord() {
    while (cursor_ > 0 && !IsWordCharacter(line_[cursor_ - 1])) --cursor_;
    while (cursor_ > 0 && IsWordCharacter(line_[cursor_ - 1])) --cursor_;
  }

  void NextWord() {
    while (cursor_ < line_.size() && IsWordCharacter(line_[cursor_])) ++cursor_;
    while (cursor_ < line_.size() && !IsWordCharacter(line_[cursor_])) ++cursor_;
  }

  void ShowCursorShape() { console_.SetCursorShape(insert_ ? CursorShape::Block : CursorShape::Underline); }

  // Rewrites the line from its start, blanks what a shorter line left behind, and
  // follows the start up when writing scrolled the screen.
  void Show() {
    console_.MoveCursor(startRow_, startColumn_);
    for (const char character : line_) WriteFollowingScroll(static_cast<std::uint8_t>(character));
    for (std::size_t i = line_.size(); i < shownLength_; ++i) WriteFollowingScroll(' ');
    shownLength_ = line_.size();
    PlaceCursor();
  }

  void WriteFollowingScroll(std::uint8_t character) {
    console_.WriteGlyph(character);
    startRow_ -= static_cast<int>(console_.ScrollCount() - scrollsSeen_);
    scrollsSeen_ = console_.ScrollCount();
  }

  // The end of a line that fills its last row exactly stands past the right edge of
  // that row, as the console's cursor does after writing into the last column.
  void PlaceCursor() {
    const int columns = console_.Columns();
    const auto offset = static_cast<int>(cursor_) + startColumn_ - 1;
    if (cursor_ == line_.size() && offset > 0 && offset % columns == 0) {
      console_.MoveCursor(startRow_ + offset / columns - 1, columns + 1);
    } else {
      console_.MoveCursor(startRow_ + offset / columns, offset % columns + 1);
    }
  }

  Console& console_;
  std::string line_;
  std::size_t cursor_ = 0;
  std::size_t shownLength_ = 0;
  bool insert_ = false;
  int startRow_;
  int startColumn_;
  long scrollsSeen_;
};

}  // namespace

NumberReading ReadNumberLine(std::string_view line) {
  std::string compact;
  for (const char character : line) {
    if (character != ' ' && character != '\t') compact += character;
  }
  if (compact.empty()) return {NumberReading::Kind::Number, 0};

  Scanner scanner{compact};
  const bool negative = scanner.text[0] == '-';
  scanner.Take("+-");
  std::string digits;
  long long power = 0;
  if (!ScanMantissa(scanner, digits, power)) return {};
  if (scanner.Take("EeDd") && !ScanExponent(scanner, power)) return {};
  if (!scanner.AtEnd()) return {};
  return ValueOf(negative, digits, power);
}

float InputNumber(Console& console) {
  for (;;) {
    console.WriteGlyph('?');
    console.WriteGlyph(' ');
    const NumberReading reading = ReadNumberLine(LineEditor(console).Read());
    if (reading.kind == NumberReading::Kind::Number) return reading.value;
    if (reading.kind == NumberReading::Kind::Overflow) {
      console.PrintTextLine("");
      console.PrintText("Overflow");
    }
    console.PrintTextLine("");
    console.PrintText("Redo from start");
    console.PrintTextLine("");
  }
}

}  // namespace talvo
