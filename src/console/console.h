// The one screen and keyboard of the program: an exact, I/O-free model of a 25-row PC
// display (text and pixels), with the keyboard and the real display behind two ports.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace talvo {

inline constexpr int kScreenRows = 25;
inline constexpr int kScrollingAreaRows = 24;
inline constexpr int kMaxColumns = 80;
inline constexpr int kCellPixels = 8;
inline constexpr int kPixelBufferWidth = 640;
inline constexpr int kPixelHeight = 200;

enum class CursorShape { Hidden, Underline, Block };

struct Cell {
  std::uint8_t character = 32;
  std::uint8_t colour = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// Everything that is on the display. Colour numbers mean what the mode says: in mode 1,
// 3 is white; in mode 2, 1 is white; in mode 0 they are the 16 text colours.
struct ScreenModel {
  int mode = 0;
  int columns = 80;
  int cursorRow = 1;
  int cursorColumn = 1;  // columns + 1 when the cursor stands past the right edge
  int textColour = 7;
  CursorShape cursorShape = CursorShape::Hidden;
  std::array<std::array<Cell, kMaxColumns>, kScreenRows> cells{};
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(kPixelBufferWidth * kPixelHeight);

  const Cell& At(int row, int column) const { return cells[row - 1][column - 1]; }
  int PixelWidth() const { return mode == 1 ? 320 : mode == 2 ? 640 : 0; }
  std::uint8_t Pixel(int x, int y) const { return pixels[y * kPixelBufferWidth + x]; }
};

// The keyboard will never deliver another key (the terminal closed, input ended, or a
// test script ran out).
struct InputEnded {};

class KeyboardPort {
 public:
  virtual ~KeyboardPort() = default;
  // The oldest key not yet returned, or the empty text; never waits.
  virtual std::string PollKey() = 0;
  // Sleeps until a key may be waiting; throws InputEnded when none ever will.
  virtual void WaitForInput() = 0;
};

class DisplayPort {
 public:
  virtual ~DisplayPort() = default;
  // Shows the model as it stands; called when the program is about to wait for a key.
  virtual void Present(const ScreenModel& screen) = 0;
  virtual void Bell() = 0;
  // The last frame: the program ends with this screen and its cursor left visible.
  virtual void Finish(const ScreenModel& screen) = 0;
};

class Console {
 public:
  Console(KeyboardPort& keyboard, DisplayPort& display);

  void SetScreenMode(int mode);
  void ClearScreen();
  void SetTextColour(int colour);
  void MoveCursor(int row, int column);
  void PrintText(std::string_view text);
  void PrintTextLine(std::string_view text);
  void TabTo(int column);
  std::string PollKey();
  void DrawLine(float x1, float y1, float x2, float y2, int colour);
  void EndProgram();

  // One glyph at the cursor, with the past-the-edge rule and no control action.
  void WriteGlyph(std::uint8_t character);
  void SetCursorShape(CursorShape shape);
  // Shows the screen and sleeps until the keyboard has input.
  void SleepUntilInput();
  void Bell();

  const ScreenModel& Screen() const { return screen_; }
  int CursorRow() const { return screen_.cursorRow; }
  int CursorColumn() const { return screen_.cursorColumn; }
  int Columns() const { return screen_.columns; }
  // How many times the scrolling area has moved up; line input follows its text with it.
  long ScrollCount() const { return scrollCount_; }

 private:
  void WriteCharacter(std::uint8_t character);
  void PutCell(int row, int column, std::uint8_t character);
  void LineEnd();
  void ScrollUp();
  void BlankRows(int firstRow, int lastRow);

  KeyboardPort& keyboard_;
  DisplayPort& display_;
  ScreenModel screen_;
  long scrollCount_ = 0;
};

// Waits for any key and returns its text: one character, or NUL and a scan code.
// Between empty polls it sleeps until the keyboard has input, so a wait costs no CPU.
std::string WaitForKey(Console& console);

}  // namespace talvo
