// The PC keyboard's key texts: a character, or NUL and a scan code for a key that yields
// none. The one home of the scan codes and control bytes that every layer uses.
#pragma once

#include <cstdint>
#include <string>

namespace talvo {

// Control characters that act as keys.
inline constexpr char kCtrlC = 0x03;
inline constexpr char kBackspaceKey = 0x08;
inline constexpr char kTabKey = 0x09;
inline constexpr char kLineFeed = 0x0A;
inline constexpr char kEnterKey = 0x0D;
inline constexpr char kEscapeKey = 0x1B;
inline constexpr char kDeleteByte = 0x7F;  // what most terminals send for Backspace

namespace scan {
inline constexpr std::uint8_t kCtrlAt = 3;
inline constexpr std::uint8_t kShiftTab = 15;
inline constexpr std::uint8_t kAltQ = 16;  // Alt with the top letter row: 16 to 25
inline constexpr std::uint8_t kAltA = 30;  // the middle row: 30 to 38
inline constexpr std::uint8_t kAltZ = 44;  // the bottom row: 44 to 50
inline constexpr std::uint8_t kAltLeftBracket = 26;
inline constexpr std::uint8_t kF1 = 59;  // F1 to F10: 59 to 68
inline constexpr std::uint8_t kF10 = 68;
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPageUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPageDown = 81;
inline constexpr std::uint8_t kInsert = 82;
inline constexpr std::uint8_t kDelete = 83;
inline constexpr std::uint8_t kShiftF1 = 84;  // Shift, Ctrl and Alt with F1 to F10
inline constexpr std::uint8_t kCtrlF1 = 94;
inline constexpr std::uint8_t kAltF1 = 104;
inline constexpr std::uint8_t kCtrlLeft = 115;
inline constexpr std::uint8_t kCtrlRight = 116;
inline constexpr std::uint8_t kCtrlEnd = 117;
inline constexpr std::uint8_t kCtrlPageDown = 118;
inline constexpr std::uint8_t kCtrlHome = 119;
inline constexpr std::uint8_t kCtrlPageUp = 132;
inline constexpr std::uint8_t kF11 = 133;
inline constexpr std::uint8_t kF12 = 134;
inline constexpr std::uint8_t kShiftF11 = 135;
inline constexpr std::uint8_t kCtrlF11 = 137;
inline constexpr std::uint8_t kAltF11 = 139;
}  // namespace scan

// The key text of a key that yields no character.
inline std::string ExtendedKey(std::uint8_t scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

}  // namespace talvo
