// Escape sequences of xterm, rxvt and the Linux console, and UTF-8, as PC keys.
#include "console/key_decoder.h"

#include <array>
#include <vector>

#include "console/cp437.h"
#include "console/pc_keys.h"

namespace talvo {
namespace {

constexpr char kEscape = kEscapeKey;
constexpr std::size_t kX10ReportLength = 6;

std::string Extended(std::uint8_t scanCode) { return ExtendedKey(scanCode); }

// The PC scan codes of one key, plain and with Shift, Ctrl or Alt held.
struct ScanCodes {
  std::uint8_t plain, shift, ctrl, alt;
};

enum class Named {
  Up,
  Down,
  Right,
  Left,
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  Delete,
  ShiftTab,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  None
};

ScanCodes CodesOf(Named key) {
  using namespace scan;
  static constexpr std::array<ScanCodes, 11> kEditing = {{
      {kUp, kUp, 141, 152},
      {kDown, kDown, 145, 160},
      {kRight, kRight, kCtrlRight, 157},
      {kLeft, kLeft, kCtrlLeft, 155},
      {kHome, kHome, kCtrlHome, 151},
      {kEnd, kEnd, kCtrlEnd, 159},
      {kPageUp, kPageUp, kCtrlPageUp, 153},
      {kPageDown, kPageDown, kCtrlPageDown, 161},
      {kInsert, kInsert, 146, 162},
      {kDelete, kDelete, 147, 163},
      {kShiftTab, kShiftTab, kShiftTab, kShiftTab},
  }};
  const auto index = static_cast<int>(key);
  if (index < 11) return kEditing[index];
  const int function = index - static_cast<int>(Named::F1);
  if (function < 10) {
    const auto f = static_cast<std::uint8_t>(function);
    return {static_cast<std::uint8_t>(kF1 + f), static_cast<std::uint8_t>(kShiftF1 + f),
            static_cast<std::uint8_t>(kCtrlF1 + f), static_cast<std::uint8_t>(kAltF1 + f)};
  }
  const auto f12 = static_cast<std::uint8_t>(function - 10);
  return {static_cast<std::uint8_t>(kF11 + f12), static_cast<std::uint8_t>(kShiftF11 + f12),
          static_cast<std::uint8_t>(kCtrlF11 + f12), static_cast<std::uint8_t>(kAltF11 + f12)};
}

// xterm's modifier parameter is 1 plus bits: 1 Shift, 2 Alt, 4 Ctrl.
std::string KeyText(Named key, int modifier) {
  if (key == Named::None) return {};
  const ScanCodes codes = CodesOf(key);
  const int bits = modifier > 1 ? modifier - 1 : 0;
  if (bits & 4) return Extended(codes.ctrl);
  if (bits & 2) return Extended(codes.alt);
  if (bits & 1) return Extended(codes.shift);
  return Extended(codes.plain);
}

Named FromTilde(int number) {
  switch (number) {
    case 1:
    case 7: return Named::Home;
    case 2: return Named::Insert;
    case 3: return Named::Delete;
    case 4:
    case 8: return Named::End;
    case 5: return Named::PageUp;
    case 6: return Named::PageDown;
    case 11: return Named::F1;
    case 12: return Named::F2;
    case 13: return Named::F3;
    case 14: return Named::F4;
    case 15: return Named::F5;
    case 17: return Named::F6;
    case 18: return Named::F7;
    case 19: return Named::F8;
    case 20: return Named::F9;
    case 21: return Named::F10;
    case 23: return Named::F11;
    case 24: return Named::F12;
    default: return Named::None;
  }
}

Named FromFinal(char final) {
  switch (final) {
    case 'A': return Named::Up;
    case 'B': return Named::Down;
    case 'C': return Named::Right;
    case 'D': return Named::Left;
    case 'H': return Named::Home;
    case 'F': return Named::End;
    case 'Z': return Named::ShiftTab;
    case 'P': return Named::F1;
    case 'Q': return Named::F2;
    case 'R': return Named::F3;
    case 'S': return Named::F4;
    default: return Named::None;
  }
}

// "ESC [ 1 ; 5 D" and friends: parameters, then one final byte.
std::string CsiKey(std::string_view parameters, char final) {
  std::vector<int> numbers{0};
  for (const char character : parameters) {
    if (character == ';') {
      numbers.push_back(0);
    } else if (character >= '0' && character <= '9') {
      numbers.back() = std::min(numbers.back() * 10 + (character - '0'), 1000);
    } else {
      return {};
    }
  }
  const int modifier = numbers.size() > 1 ? numbers[1] : 1;
  switch (final) {
    case '~': return KeyText(FromTilde(numbers[0]), modifier);
    case '^': return KeyText(FromTilde(numbers[0]), 5);  // rxvt: Ctrl held
    case '$': return KeyText(FromTilde(numbers[0]), 2);  // rxvt: Shift held
    default: return KeyText(FromFinal(final), modifier);
  }
}

// "ESC O x": the application-mode keys and F1 to F4; rxvt sends Ctrl+arrows in lower case.
std::string Ss3Key(char final) {
  if (final >= 'a' && final <= 'd') return KeyText(FromFinal(static_cast<char>(final - 'a' + 'A')), 5);
  return KeyText(FromFinal(final), 1);
}

// Alt with a letter gives that letter's scan code, as on the PC keyboard.
std::string AltLetter(char letter) {
  static constexpr std::string_view kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static constexpr std::uint8_t kFirstScan[] = {scan::kAltQ, scan::kAltA, scan::kAltZ};
  const char lower = letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
  for (int row = 0; row < 3; ++row) {
    const auto place = kRows[row].find(lower);
    if (place != std::string_view::npos) return Extended(static_cast<std::uint8_t>(kFirstScan[row] + place));
  }
  return {};
}

bool IsLetter(char character) {
  return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z');
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, std::int64_t nowMs) {
  if (bytes.empty()) return;
  if (pending_.empty()) pendingSinceMs_ = nowMs;
  pending_ += bytes;
  Decode();
  if (!pending_.empty() && pending_.size() <= bytes.size()) pendingSinceMs_ = nowMs;
}

void KeyDecoder::Expire(std::int64_t nowMs) {
  if (!pending_.empty() && nowMs - pendingSinceMs_ >= kEscapeTimeoutMs) SettleUnfinished();
}

void KeyDecoder::EndOfInput() { SettleUnfinished(); }

std::string KeyDecoder::TakeKey() {
  if (keys_.empty()) return {};
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

std::optional<std::int64_t> KeyDecoder::Deadline() const {
  if (pending_.empty()) return std::nullopt;
  return pendingSinceMs_ + kEscapeTimeoutMs;
}

void KeyDecoder::Decode() {
  while (!pending_.empty()) {
    const std::size_t used = DecodeOne(pending_);
    if (used == 0) return;
    pending_.erase(0, used);
  }
}

std::size_t KeyDecoder::DecodeOne(std::string_view bytes) {
  const auto byte = static_cast<unsigned char>(bytes[0]);
  if (byte == kEscape) return DecodeEscape(bytes);
  if (byte >= 0x80) return DecodeUtf8(bytes);
  if (byte == kDeleteByte) {
    keys_.emplace_back(1, kBackspaceKey);
  } else if (byte == kLineFeed) {
    keys_.emplace_back(1, kEnterKey);
  } else if (byte == 0) {
    keys_.push_back(Extended(scan::kCtrlAt));  // Ctrl+@, as the PC keyboard gives it
  } else {
    keys_.emplace_back(1, static_cast<char>(byte));
  }
  return 1;
}

std::size_t KeyDecoder::DecodeEscape(std::string_view bytes) {
  if (bytes.size() < 2) return 0;
  const char second = bytes[1];
  if (second == '[') return DecodeCsi(bytes);
  if (second == 'O') {
    if (bytes.size() < 3) return 0;
    std::string key = Ss3Key(bytes[2]);
    if (!key.empty()) keys_.push_back(std::move(key));
    return 3;
  }
  if (IsLetter(second)) {
    keys_.push_back(AltLetter(second));
    return 2;
  }
  keys_.emplace_back(1, kEscape);
  return 1;
}

// "ESC [", parameter bytes, one final byte; or the Linux console's "ESC [ [ A" to "E"; or
// an X10 mouse report, "ESC [ M" and three bytes of button and place, which is no key.
std::size_t KeyDecoder::DecodeCsi(std::string_view bytes) {
  if (bytes.size() < 3) return 0;
  if (bytes[2] == 'M') return bytes.size() < kX10ReportLength ? 0 : kX10ReportLength;
  if (bytes[2] == '[') {
    if (bytes.size() < 4) return 0;
    if (bytes[3] >= 'A' && bytes[3] <= 'E') {
      keys_.push_back(KeyText(static_cast<Named>(static_cast<int>(Named::F1) + bytes[3] - 'A'), 1));
    }
    return 4;
  }
  for (std::size_t end = 2; end < bytes.size(); ++end) {
    const auto character = static_cast<unsigned char>(bytes[end]);
    if (character >= 0x40 && character <= 0x7E) {
      std::string key = CsiKey(bytes.substr(2, end - 2), static_cast<char>(character));
      if (!key.empty()) keys_.push_back(std::move(key));
      return end + 1;
    }
    if (character < 0x20 || character > 0x3F) return end;  // not a sequence after all: drop the prefix
  }
  return 0;
}

std::size_t KeyDecoder::DecodeUtf8(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  std::size_t length = 0;
  char32_t character = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    character = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    character = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    character = lead & 0x07;
  } else {
    return 1;  // not a lead byte: no key
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= bytes.size()) return 0;
    const auto next = static_cast<unsigned char>(bytes[i]);
    if ((next & 0xC0) != 0x80) return i;  // broken sequence: drop what came so far
    character = (character << 6) | (next & 0x3F);
  }
  if (const auto code = UnicodeToCp437(character)) keys_.emplace_back(1, static_cast<char>(*code));
  return length;
}

// A lone Escape, Alt with "[" or "O", or a sequence cut short; what follows is decoded anew.
void KeyDecoder::SettleUnfinished() {
  while (!pending_.empty()) {
    const auto lead = static_cast<unsigned char>(pending_[0]);
    if (lead != kEscape) {
      pending_.erase(0, 1);  // an unfinished UTF-8 character: no key
    } else if (pending_.size() == 1) {
      keys_.emplace_back(1, kEscape);
      pending_.clear();
    } else if (pending_.size() == 2) {
      keys_.push_back(pending_[1] == 'O' ? AltLetter('o') : Extended(scan::kAltLeftBracket));
      pending_.clear();
    } else {
      pending_.clear();  // a sequence cut short: no key
    }
    Decode();
  }
}

}  // namespace talvo
