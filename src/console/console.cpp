// The writing, cursor, scrolling and drawing rules of the display model.
#include "console/console.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace talvo {
namespace {

constexpr std::uint8_t kBlank = 32;
constexpr std::size_t kLongestFittedItem = 255;

// Rounds a pixel coordinate to the nearest whole pixel; far-off values are clamped
// first so that the conversion stays defined.
int NearestPixel(float coordinate) {
  if (!std::isfinite(coordinate)) return -1;
  return static_cast<int>(std::lround(std::clamp(coordinate, -10000.0F, 10000.0F)));
}

}  // namespace

Console::Console(KeyboardPort& keyboard, DisplayPort& display) : keyboard_(keyboard), display_(display) {}

void Console::SetScreenMode(int mode) {
  if (mode < 0 || mode > 2) return;
  // Text mode keeps the width of the mode before it: 40 columns after mode 1.
  int columns = screen_.columns;
  if (mode == 1) columns = 40;
  if (mode == 2) columns = 80;
  if (mode == 0 && screen_.mode == 1) columns = 40;
  if (mode == 0 && screen_.mode == 2) columns = 80;
  if (mode == screen_.mode && columns == screen_.columns) return;
  screen_.mode = mode;
  screen_.columns = columns;
  screen_.textColour = mode == 1 ? 3 : mode == 2 ? 1 : 7;
  ClearScreen();
}

void Console::ClearScreen() {
  BlankRows(1, kScreenRows);
  screen_.cursorRow = 1;
  screen_.cursorColumn = 1;
}

void Console::SetTextColour(int colour) { screen_.textColour = colour & 15; }

void Console::MoveCursor(int row, int column) {
  screen_.cursorRow = std::clamp(row, 1, kScreenRows);
  screen_.cursorColumn = std::clamp(column, 1, screen_.columns + 1);
}

// An item that does not fit in what is left of the row starts on the next row, unless
// the cursor is already at column 1; so does any item of 256 characters or more.
void Console::PrintText(std::string_view text) {
  if (text.empty()) return;
  const auto columnsLeft = static_cast<std::size_t>(screen_.columns - screen_.cursorColumn + 1);
  if (screen_.cursorColumn != 1 && (text.size() > columnsLeft || text.size() > kLongestFittedItem)) {
    LineEnd();
  }
  for (const char character : text) WriteCharacter(static_cast<std::uint8_t>(character));
}

void Console::PrintTextLine(std::string_view text) {
  PrintText(text);
  LineEnd();
}

void Console::TabTo(int column) {
  const int target = (std::max(column, 1) - 1) % screen_.columns + 1;
  if (screen_.cursorColumn > target) LineEnd();
  while (screen_.cursorColumn < target) {
    PutCell(screen_.cursorRow, screen_.cursorColumn, kBlank);
    ++screen_.cursorColumn;
  }
}

std::string Console::PollKey() { return keyboard_.PollKey(); }

// Bresenham's line: one pixel per step along the longer axis, both ends included.
void Console::DrawLine(float x1, float y1, float x2, float y2, int colour) {
  const int width = screen_.PixelWidth();
  if (width == 0) return;
  const auto pixelColour = static_cast<std::uint8_t>(colour & (screen_.mode == 1 ? 3 : 1));
  int x = NearestPixel(x1);
  int y = NearestPixel(y1);
  const int endX = NearestPixel(x2);
  const int endY = NearestPixel(y2);
  const int dx = std::abs(endX - x);
  const int dy = -std::abs(endY - y);
  const int stepX = x < endX ? 1 : -1;
  const int stepY = y < endY ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    if (x >= 0 && x < width && y >= 0 && y < kPixelHeight) {
      screen_.pixels[y * kPixelBufferWidth + x] = pixelColour;
    }
    if (x == endX && y == endY) return;
    const int doubled = 2 * error;
    if (doubled >= dy) {
      error += dy;
      x += stepX;
    }
    if (doubled <= dx) {
      error += dx;
      y += stepY;
    }
  }
}

// The program started in 80-column text; ending in another mode sets that again.
void Console::EndProgram() {
  if (screen_.mode != 0 || screen_.columns != 80) {
    screen_.mode = 0;
    screen_.columns = 80;
    ClearScreen();
  }
  display_.Finish(screen_);
}

void Console::WriteGlyph(std::uint8_t character) {
  if (screen_.cursorColumn > screen_.columns) LineEnd();
  PutCell(screen_.cursorRow, screen_.cursorColumn, character);
  ++screen_.cursorColumn;
}

void Console::SetCursorShape(CursorShape shape) { screen_.cursorShape = shape; }

void Console::SleepUntilInput() {
  display_.Present(screen_);
  keyboard_.WaitForInput();
}

void Console::Bell() { display_.Bell(); }

// Ten control characters act; every other code shows its glyph.
void Console::WriteCharacter(std::uint8_t character) {
  switch (character) {
    case 7: Bell(); return;
    case 9: do { WriteGlyph(kBlank);
      } while ((screen_.cursorColumn - 1) % 8 != 0);
      return;
    case 10:
    case 13: LineEnd(); return;
    case 11: MoveCursor(1, 1); return;
    case 12:
      BlankRows(1, kScrollingAreaRows);
      MoveCursor(1, 1);
      return;
    case 28:
      if (screen_.cursorColumn < screen_.columns) ++screen_.cursorColumn;
      return;
    case 29: screen_.cursorColumn = std::max(1, std::min(screen_.cursorColumn, screen_.columns) - 1); return;
    case 30: screen_.cursorRow = std::max(1, screen_.cursorRow - 1); return;
    case 31:
      if (screen_.cursorRow < kScrollingAreaRows) ++screen_.cursorRow;
      return;
    default: WriteGlyph(character);
  }
}

// A character cell in a graphics mode covers 8 by 8 pixels; writing it repaints them.
void Console::PutCell(int row, int column, std::uint8_t character) {
  screen_.cells[row - 1][column - 1] = Cell{character, static_cast<std::uint8_t>(screen_.textColour)};
  if (screen_.mode == 0) return;
  for (int y = (row - 1) * kCellPixels; y < row * kCellPixels; ++y) {
    const auto first = screen_.pixels.begin() + y * kPixelBufferWidth + (column - 1) * kCellPixels;
    std::fill(first, first + kCellPixels, 0);
  }
}

// From rows 24 and 25 a line end scrolls rows 1 to 24 instead of moving down.
void Console::LineEnd() {
  if (screen_.cursorRow >= kScrollingAreaRows) {
    ScrollUp();
    screen_.cursorRow = kScrollingAreaRows;
  } else {
    ++screen_.cursorRow;
  }
  screen_.cursorColumn = 1;
}

void Console::ScrollUp() {
  std::copy(screen_.cells.begin() + 1, screen_.cells.begin() + kScrollingAreaRows, screen_.cells.begin());
  if (screen_.mode != 0) {
    const auto rowPixels = kCellPixels * kPixelBufferWidth;
    std::copy(screen_.pixels.begin() + rowPixels, screen_.pixels.begin() + kScrollingAreaRows * rowPixels,
              screen_.pixels.begin());
  }
  BlankRows(kScrollingAreaRows, kScrollingAreaRows);
  ++scrollCount_;
}

// Text mode shows no pixels, and every graphics mode is entered with a clear, so the
// pixels are left alone in text mode.
void Console::BlankRows(int firstRow, int lastRow) {
  for (int row = firstRow; row <= lastRow; ++row) screen_.cells[row - 1].fill(Cell{});
  if (screen_.mode == 0) return;
  const auto rowPixels = kCellPixels * kPixelBufferWidth;
  std::fill(screen_.pixels.begin() + (firstRow - 1) * rowPixels, screen_.pixels.begin() + lastRow * rowPixels, 0);
}

std::string WaitForKey(Console& console) {
  for (;;) {
    std::string key = console.PollKey();
    if (!key.empty()) return key;
    console.SleepUntilInput();
  }
}

}  // namespace talvo
