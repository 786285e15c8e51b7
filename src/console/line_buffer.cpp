// The editing keys of a typed line: overtype and insert, the cursor and word keys,
// Backspace, Delete, Tab to the next multiple of 8, Escape to erase it all.
#include "console/line_buffer.h"

#include <cctype>

#include "console/pc_keys.h"

namespace talvo {
namespace {

constexpr std::size_t kTabWidth = 8;

bool IsWordCharacter(char character) { return std::isalnum(static_cast<unsigned char>(character)) != 0; }

// Overtype replaces the character under the cursor; at the end, or in insert mode,
// the character is added, as long as the line stays within 255 characters.
bool Type(LineBuffer& line, char character) {
  if (!line.insertMode && line.cursor < line.text.size()) {
    line.text[line.cursor++] = character;
    return true;
  }
  if (line.text.size() >= kLongestLine) return false;
  line.text.insert(line.text.begin() + static_cast<std::ptrdiff_t>(line.cursor++), character);
  return true;
}

// At the start of a line there is nothing to the left: the character under the
// cursor goes instead.
void Backspace(LineBuffer& line) {
  if (line.cursor > 0) {
    line.text.erase(--line.cursor, 1);
  } else if (!line.text.empty()) {
    line.text.erase(0, 1);
  }
}

bool Tab(LineBuffer& line) {
  const std::size_t blanks = kTabWidth - line.cursor % kTabWidth;
  bool typed = true;
  for (std::size_t i = 0; i < blanks; ++i) typed = Type(line, ' ') && typed;
  return typed;
}

void PreviousWord(LineBuffer& line) {
  while (line.cursor > 0 && !IsWordCharacter(line.text[line.cursor - 1])) --line.cursor;
  while (line.cursor > 0 && IsWordCharacter(line.text[line.cursor - 1])) --line.cursor;
}

void NextWord(LineBuffer& line) {
  while (line.cursor < line.text.size() && IsWordCharacter(line.text[line.cursor])) ++line.cursor;
  while (line.cursor < line.text.size() && !IsWordCharacter(line.text[line.cursor])) ++line.cursor;
}

// Returns false for a control character that has no use on the line.
bool ApplyCharacter(LineBuffer& line, char character) {
  switch (character) {
    case kBackspaceKey: Backspace(line); return true;
    case kTabKey: return Tab(line);
    case kEscapeKey:
      line.text.clear();
      line.cursor = 0;
      return true;
    default:
      if (static_cast<unsigned char>(character) < 32) return false;
      return Type(line, character);
  }
}

// Returns false for a key that has no use on the line; the function keys are silent.
bool ApplyExtended(LineBuffer& line, std::uint8_t scanCode) {
  switch (scanCode) {
    case scan::kDelete:
      if (line.cursor < line.text.size()) line.text.erase(line.cursor, 1);
      return true;
    case scan::kLeft:
      if (line.cursor > 0) --line.cursor;
      return true;
    case scan::kRight:  // at the end of the line it types a blank
      if (line.cursor < line.text.size()) {
        ++line.cursor;
        return true;
      }
      return Type(line, ' ');
    case scan::kCtrlLeft: PreviousWord(line); return true;
    case scan::kCtrlRight: NextWord(line); return true;
    case scan::kHome: line.cursor = 0; return true;
    case scan::kEnd: line.cursor = line.text.size(); return true;
    case scan::kCtrlEnd: line.text.erase(line.cursor); return true;
    case scan::kInsert: line.insertMode = !line.insertMode; return true;
    case scan::kF11:
    case scan::kF12: return true;
    default: return scanCode >= scan::kF1 && scanCode <= scan::kF10;
  }
}

}  // namespace

LineEdit ApplyKey(LineBuffer line, std::string_view key) {
  bool used = false;
  if (key.size() == 1) used = ApplyCharacter(line, key[0]);
  if (key.size() == 2 && key[0] == '\0') used = ApplyExtended(line, static_cast<std::uint8_t>(key[1]));
  return {std::move(line), !used};
}

}  // namespace talvo
