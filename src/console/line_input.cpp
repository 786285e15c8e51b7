// The typed line on the screen: a thin view over the line buffer that repaints it from
// where it started, and follows that start up when writing scrolls the screen.
#include "console/line_input.h"

#include <cstdint>

#include "console/console.h"
#include "console/line_buffer.h"
#include "console/pc_keys.h"
#include "measure/number_reader.h"

namespace talvo {
namespace {

class LineView {
 public:
  explicit LineView(Console& console)
      : console_(console),
        startRow_(console.CursorRow()),
        startColumn_(console.CursorColumn()),
        scrollsSeen_(console.ScrollCount()) {}

  // Rewrites the line from its start and blanks what a shorter line left behind.
  void Show(const LineBuffer& line) {
    console_.MoveCursor(startRow_, startColumn_);
    for (const char character : line.text) WriteFollowingScroll(static_cast<std::uint8_t>(character));
    for (std::size_t i = line.text.size(); i < shownLength_; ++i) WriteFollowingScroll(' ');
    shownLength_ = line.text.size();
    PlaceCursor(line);
  }

  // The end of a line that fills its last row exactly stands past the right edge of
  // that row, as the console's cursor does after writing into the last column.
  void PlaceCursor(const LineBuffer& line) {
    const int columns = console_.Columns();
    const auto offset = static_cast<int>(line.cursor) + startColumn_ - 1;
    if (line.cursor == line.text.size() && offset > 0 && offset % columns == 0) {
      console_.MoveCursor(startRow_ + offset / columns - 1, columns + 1);
    } else {
      console_.MoveCursor(startRow_ + offset / columns, offset % columns + 1);
    }
  }

  void ShowCursorShape(const LineBuffer& line) {
    console_.SetCursorShape(line.insertMode ? CursorShape::Block : CursorShape::Underline);
  }

 private:
  void WriteFollowingScroll(std::uint8_t character) {
    console_.WriteGlyph(character);
    startRow_ -= static_cast<int>(console_.ScrollCount() - scrollsSeen_);
    scrollsSeen_ = console_.ScrollCount();
  }

  Console& console_;
  std::size_t shownLength_ = 0;
  int startRow_;
  int startColumn_;
  long scrollsSeen_;
};

// Keys edit the line until Enter, which goes on to the start of the row after the
// cursor's.
std::string ReadLine(Console& console) {
  LineView view(console);
  LineBuffer line;
  view.ShowCursorShape(line);
  for (;;) {
    const std::string key = WaitForKey(console);
    if (key == std::string(1, kEnterKey)) break;
    LineEdit edit = ApplyKey(std::move(line), key);
    line = std::move(edit.line);
    if (edit.bell) console.Bell();
    view.ShowCursorShape(line);
    view.Show(line);
  }
  view.PlaceCursor(line);
  console.PrintTextLine("");
  console.SetCursorShape(CursorShape::Hidden);
  return line.text;
}

}  // namespace

float InputNumber(Console& console) {
  for (;;) {
    console.WriteGlyph('?');
    console.WriteGlyph(' ');
    const NumberReading reading = ReadNumberLine(ReadLine(console));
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
