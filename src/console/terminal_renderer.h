// Paints the screen model on a terminal: builds the terminal's cells from the model and
// sends only what changed since the last frame. Pure: it returns the bytes to write.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"

namespace talvo {

inline constexpr int kTerminalColumnsNeeded = 80;
inline constexpr int kTerminalRowsNeeded = 24;
inline constexpr const char* kSizeNotice = "Make the terminal at least 80 by 24";

// One terminal cell: a Unicode glyph in one of the 16 text colours, on black.
struct TerminalCell {
  char32_t glyph = U' ';
  std::uint8_t colour = 0;
  friend bool operator==(const TerminalCell&, const TerminalCell&) = default;
};

// The control sequences of the terminal in use, taken from its terminfo entry.
struct TerminalCodes {
  std::function<std::string(int row, int column)> moveTo;  // both from 1
  std::function<std::string(int colour)> setColour;        // a text colour 0 to 15 on black
  std::string clearScreen;
  std::string hideCursor;
  std::string showCursor;
  std::string underlineCursor;  // empty where the terminal cannot change its cursor shape
  std::string blockCursor;
  std::string resetCursorShape;
  std::string resetAttributes;
  // The bottom-right cell scrolls a terminal with automatic margins unless they are
  // turned off around it, or the cell is written one place to the left and pushed over.
  bool automaticMargins = true;
  std::string marginsOff;  // with marginsOn, empty where the terminal cannot
  std::string marginsOn;
  std::string insertOn;  // with insertOff, empty where the terminal has no insert mode
  std::string insertOff;
  std::string insertCharacter;  // one blank inserted at the cursor; empty where none
};

// The text colour 0 to 15 that a cell colour stands for in the given mode.
std::uint8_t PaletteColour(int mode, std::uint8_t colour);

// The model as 80 terminal columns by `rows`: a 40-column screen takes two terminal
// columns a cell, and a blank cell there shows its pixels as two braille characters.
std::vector<TerminalCell> TerminalCellsOf(const ScreenModel& screen, int rows);

class TerminalRenderer {
 public:
  explicit TerminalRenderer(TerminalCodes codes) : codes_(std::move(codes)) {}

  // The bytes that bring the terminal from the last frame to this one.
  std::string Render(const ScreenModel& screen, int terminalRows, int terminalColumns);
  // The last frame: the cursor is left visible where the model has it, attributes reset.
  std::string RenderFinal(const ScreenModel& screen, int terminalRows, int terminalColumns);
  // What the terminal shows is unknown (after a resize or a stop): the next frame sets
  // the colour and the cursor again and paints it all.
  void Invalidate();
  // The terminal is too small for the screen, and says so instead of showing it.
  bool ShowingNotice() const { return noticeRows_ > 0; }

 private:
  void Repaint(std::string& out, const std::vector<TerminalCell>& target, int rows);
  void WriteCell(std::string& out, const TerminalCell& cell, int row, int column);
  void WriteCornerCell(std::string& out, const TerminalCell& corner, const TerminalCell& left, int row, int column);
  void ShowNotice(std::string& out, int rows, int terminalColumns);
  void MoveTo(std::string& out, int row, int column);
  void ShowCursor(std::string& out, const ScreenModel& screen, int rows);

  TerminalCodes codes_;
  std::vector<TerminalCell> shown_;  // empty when unknown
  int shownRows_ = 0;
  int terminalRows_ = 0;
  int terminalColumns_ = 0;
  int colour_ = -1;  // the colour in force on the terminal, -1 when unknown
  int row_ = -1;     // where the terminal's cursor stands, -1 when unknown
  int column_ = -1;
  int noticeRows_ = 0;  // the size the notice was drawn for, 0 while the screen shows
  int noticeColumns_ = 0;
  CursorShape cursorShown_ = CursorShape::Hidden;
  bool cursorStateKnown_ = false;
};

}  // namespace talvo
