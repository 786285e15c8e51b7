// Frame building and the smallest update from one frame to the next.
#include "console/terminal_renderer.h"

#include <algorithm>

#include "console/cp437.h"

namespace talvo {
namespace {

constexpr char32_t kBrailleBlank = 0x2800;
// Moving the cursor costs several bytes: gaps this short are cheaper rewritten.
constexpr int kLongestRewrittenGap = 4;
// Past this many cells turning blank, clearing the screen first is cheaper.
constexpr int kBlankingWorthAClear = 80;

bool IsBlank(char32_t glyph) { return glyph == U' ' || glyph == U'\u00A0'; }

// Each braille dot stands for a 2 by 2 block of pixels and is lit where any of them is.
TerminalCell BrailleOf(const ScreenModel& screen, int firstX, int firstY) {
  static constexpr std::uint8_t kDotBits[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
  unsigned dots = 0;
  std::uint8_t colour = 0;
  for (int dotRow = 0; dotRow < 4; ++dotRow) {
    for (int dotColumn = 0; dotColumn < 2; ++dotColumn) {
      for (int y = firstY + 2 * dotRow; y < firstY + 2 * dotRow + 2; ++y) {
        for (int x = firstX + 2 * dotColumn; x < firstX + 2 * dotColumn + 2; ++x) {
          const std::uint8_t pixel = screen.Pixel(x, y);
          if (pixel == 0) continue;
          dots |= kDotBits[dotRow][dotColumn];
          colour = pixel;
        }
      }
    }
  }
  if (dots == 0) return {};
  return {kBrailleBlank + dots, PaletteColour(screen.mode, colour)};
}

TerminalCell GlyphOf(const ScreenModel& screen, const Cell& cell) {
  const char32_t glyph = Cp437ToUnicode(cell.character);
  if (IsBlank(glyph)) return {};
  return {glyph, PaletteColour(screen.mode, cell.colour)};
}

// The size notice broken at blanks into lines that leave the last column free, as many
// as the terminal has rows: "Make the terminal" / "at least 80 by 24" at 20 columns.
std::vector<std::string> NoticeLines(int rows, int columns) {
  const std::size_t width = static_cast<std::size_t>(std::max(columns - 1, 1));
  std::vector<std::string> lines;
  std::string_view rest = kSizeNotice;
  while (!rest.empty() && static_cast<int>(lines.size()) < rows) {
    std::size_t length = std::min(rest.size(), width);
    if (length < rest.size()) {
      const std::size_t blank = rest.substr(0, length + 1).rfind(' ');
      if (blank != std::string_view::npos && blank > 0) length = blank;
    }
    lines.emplace_back(rest.substr(0, length));
    rest.remove_prefix(length);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  }
  return lines;
}

// A cursor past the right edge is shown on the last column; a 40-column cell is the
// first of its two terminal columns.
int TerminalColumnOfCursor(const ScreenModel& screen) {
  const int column = std::min(screen.cursorColumn, screen.columns);
  return screen.columns == 40 ? 2 * column - 1 : column;
}

}  // namespace

std::uint8_t PaletteColour(int mode, std::uint8_t colour) {
  static constexpr std::uint8_t kFourColours[] = {0, 3, 5, 7};  // black, cyan, magenta, white
  if (mode == 1) return kFourColours[colour & 3];
  if (mode == 2) return (colour & 1) ? 7 : 0;
  return colour & 15;
}

std::vector<TerminalCell> TerminalCellsOf(const ScreenModel& screen, int rows) {
  std::vector<TerminalCell> cells(static_cast<std::size_t>(rows) * kTerminalColumnsNeeded);
  const bool wide = screen.columns == 40;
  for (int row = 1; row <= rows; ++row) {
    auto* line = &cells[static_cast<std::size_t>(row - 1) * kTerminalColumnsNeeded];
    for (int column = 1; column <= screen.columns; ++column) {
      const Cell& cell = screen.At(row, column);
      if (!wide) {
        line[column - 1] = GlyphOf(screen, cell);
        continue;
      }
      TerminalCell* pair = line + 2 * (column - 1);
      pair[0] = GlyphOf(screen, cell);
      if (pair[0].glyph != U' ' || screen.PixelWidth() == 0) continue;
      const int x = (column - 1) * kCellPixels;
      const int y = (row - 1) * kCellPixels;
      pair[0] = BrailleOf(screen, x, y);
      pair[1] = BrailleOf(screen, x + 4, y);
    }
  }
  return cells;
}

std::string TerminalRenderer::Render(const ScreenModel& screen, int terminalRows, int terminalColumns) {
  std::string out;
  terminalRows_ = terminalRows;
  terminalColumns_ = terminalColumns;
  if (terminalRows < kTerminalRowsNeeded || terminalColumns < kTerminalColumnsNeeded) {
    if (noticeRows_ != terminalRows || noticeColumns_ != terminalColumns)
      ShowNotice(out, terminalRows, terminalColumns);
    return out;
  }
  noticeRows_ = noticeColumns_ = 0;
  const int rows = std::min(terminalRows, kScreenRows);
  if (rows != shownRows_) shown_.clear();
  shownRows_ = rows;
  Repaint(out, TerminalCellsOf(screen, rows), rows);
  ShowCursor(out, screen, rows);
  return out;
}

// Drawn anew at every change of size, so that no piece of a wider notice stays behind.
void TerminalRenderer::ShowNotice(std::string& out, int rows, int columns) {
  out += codes_.resetAttributes + codes_.hideCursor + codes_.clearScreen;
  const std::vector<std::string> lines = NoticeLines(rows, columns);
  for (std::size_t line = 0; line < lines.size(); ++line) {
    out += codes_.moveTo(static_cast<int>(line) + 1, 1) + lines[line];
  }
  noticeRows_ = rows;
  noticeColumns_ = columns;
  cursorShown_ = CursorShape::Hidden;
  colour_ = row_ = column_ = -1;
  shown_.clear();
}

std::string TerminalRenderer::RenderFinal(const ScreenModel& screen, int terminalRows, int terminalColumns) {
  std::string out = Render(screen, terminalRows, terminalColumns);
  if (ShowingNotice()) return out + codes_.resetAttributes + codes_.showCursor;
  MoveTo(out, std::min(screen.cursorRow, shownRows_), TerminalColumnOfCursor(screen));
  return out + codes_.resetAttributes + codes_.resetCursorShape + codes_.showCursor;
}

void TerminalRenderer::Invalidate() {
  shown_.clear();
  noticeRows_ = noticeColumns_ = 0;
  colour_ = row_ = column_ = -1;
  cursorStateKnown_ = false;
}

void TerminalRenderer::Repaint(std::string& out, const std::vector<TerminalCell>& target, int rows) {
  if (!shown_.empty()) {
    int turningBlank = 0;
    for (std::size_t i = 0; i < target.size(); ++i) {
      if (target[i].glyph == U' ' && shown_[i].glyph != U' ') ++turningBlank;
    }
    if (turningBlank > kBlankingWorthAClear) shown_.clear();
  }
  if (shown_.empty()) {
    if (colour_ < 0) {
      colour_ = 7;
      out += codes_.setColour(colour_);
    }
    out += codes_.clearScreen;
    row_ = column_ = 1;
    shown_.assign(target.size(), TerminalCell{});
  }
  for (int row = 1; row <= rows; ++row) {
    const std::size_t first = static_cast<std::size_t>(row - 1) * kTerminalColumnsNeeded;
    for (int column = 1; column <= kTerminalColumnsNeeded; ++column) {
      const std::size_t index = first + static_cast<std::size_t>(column - 1);
      if (target[index] == shown_[index]) continue;
      // A short run of unchanged cells in the same colour is cheaper to rewrite than to jump.
      if (row_ == row && column > column_ && column - column_ <= kLongestRewrittenGap) {
        const bool rewritable =
            std::all_of(&target[first + column_ - 1], &target[index],
                        [this](const TerminalCell& cell) { return cell.glyph == U' ' || cell.colour == colour_; });
        if (rewritable) {
          for (int gap = column_; gap < column; ++gap) WriteCell(out, target[first + gap - 1], row, gap);
        }
      }
      if (row == terminalRows_ && column == terminalColumns_) {
        WriteCornerCell(out, target[index], target[index - 1], row, column);
      } else {
        WriteCell(out, target[index], row, column);
      }
      shown_[index] = target[index];
    }
  }
}

void TerminalRenderer::WriteCell(std::string& out, const TerminalCell& cell, int row, int column) {
  MoveTo(out, row, column);
  if (cell.glyph != U' ' && cell.colour != colour_) {
    colour_ = cell.colour;
    out += codes_.setColour(colour_);
  }
  AppendUtf8(out, cell.glyph);
  // After the last column the terminal's cursor waits to wrap: its place is unknown.
  if (column == kTerminalColumnsNeeded) {
    row_ = column_ = -1;
  } else {
    column_ = column + 1;
  }
}

// Writing the terminal's last cell would scroll a terminal with automatic margins: they
// are turned off around it, or the glyph is written one cell to the left and pushed into
// the corner by inserting the left cell's glyph before it. A terminal that can do
// neither keeps its corner blank.
void TerminalRenderer::WriteCornerCell(std::string& out, const TerminalCell& corner, const TerminalCell& left, int row,
                                       int column) {
  if (!codes_.automaticMargins) {
    WriteCell(out, corner, row, column);
  } else if (!codes_.marginsOff.empty() && !codes_.marginsOn.empty()) {
    out += codes_.marginsOff;
    WriteCell(out, corner, row, column);
    out += codes_.marginsOn;
  } else if (!codes_.insertCharacter.empty() || (!codes_.insertOn.empty() && !codes_.insertOff.empty())) {
    WriteCell(out, corner, row, column - 1);
    row_ = column_ = -1;
    MoveTo(out, row, column - 1);
    const bool insertMode = codes_.insertCharacter.empty();
    out += insertMode ? codes_.insertOn : codes_.insertCharacter;
    WriteCell(out, left, row, column - 1);
    if (insertMode) out += codes_.insertOff;
  }
  row_ = column_ = -1;
}

void TerminalRenderer::MoveTo(std::string& out, int row, int column) {
  if (row == row_ && column == column_) return;
  out += codes_.moveTo(row, column);
  row_ = row;
  column_ = column;
}

void TerminalRenderer::ShowCursor(std::string& out, const ScreenModel& screen, int rows) {
  const CursorShape shape = screen.cursorShape;
  if (shape != CursorShape::Hidden && screen.cursorRow <= rows)
    MoveTo(out, screen.cursorRow, TerminalColumnOfCursor(screen));
  if (cursorStateKnown_ && shape == cursorShown_) return;
  if (shape == CursorShape::Hidden) {
    out += codes_.hideCursor;
  } else {
    out += shape == CursorShape::Block ? codes_.blockCursor : codes_.underlineCursor;
    out += codes_.showCursor;
  }
  cursorShown_ = shape;
  cursorStateKnown_ = true;
}

}  // namespace talvo
