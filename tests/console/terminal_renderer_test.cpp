// The renderer's output replayed on a tiny terminal emulator: what the terminal shows
// must equal the model's cells after every frame, with no stray control bytes.
#include "console/terminal_renderer.h"

#include <gtest/gtest.h>

#include "console/cp437.h"
#include "console/number_format.h"
#include "support/scripted_console.h"

namespace talvo {
namespace {
namespace TALVO_TEST_FILE {

// Marker codes, easy to parse and outside code page 437: ⟦m r c⟧ move, ⟦c n⟧ colour, ⟦clear⟧.
TerminalCodes MarkerCodes() {
  // The insert codes are not set here and keep their defaults; CornerTest fills them in for the
  // cases that need them.
  TerminalCodes codes;
  codes.moveTo = [](int row, int column) { return "⟦m " + std::to_string(row) + " " + std::to_string(column) + "⟧"; };
  codes.setColour = [](int colour) { return "⟦c " + std::to_string(colour) + "⟧"; };
  codes.clearScreen = "⟦clear⟧";
  codes.hideCursor = "⟦hide⟧";
  codes.showCursor = "⟦show⟧";
  codes.underlineCursor = "⟦under⟧";
  codes.blockCursor = "⟦block⟧";
  codes.resetAttributes = "⟦reset⟧";
  codes.marginsOff = "⟦amoff⟧";
  codes.marginsOn = "⟦amon⟧";
  return codes;
}

// Reads one UTF-8 character and moves i past it; the bytes must hold the whole character. For "½",
// bytes C2 BD, one extra byte follows, the mask is 0x1F and the lead gives 2. Then (2 << 6) | 0x3D
// makes 0xBD.
char32_t NextCharacter(const std::string& bytes, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(bytes[i++]);
  if (lead < 0x80) return lead;
  const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
  char32_t character = lead & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) character = (character << 6) | (static_cast<unsigned char>(bytes[i++]) & 0x3F);
  return character;
}

// Each bracket is three bytes long in UTF-8, which is why Apply steps over them by size().
const std::string kOpen = "⟦", kClose = "⟧";

// Keeps its screen from frame to frame, so an update that sends too little leaves old cells behind
// and fails the comparison. It never wraps or scrolls by itself; it only records that a real
// terminal would have scrolled.
struct Emulator {
  std::vector<TerminalCell> cells = std::vector<TerminalCell>(25 * 80);
  // The terminal's height decides only which row is the bottom one; the cell array always has 25
  // rows.
  int rows = 25;
  int row = 1, column = 1, colour = 7;
  bool cursorVisible = true;
  bool margins = true;  // writing the bottom-right cell scrolls
  bool inserting = false;
  bool scrolled = false;
  int controlBytes = 0;

  void Apply(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      if (bytes.compare(i, kOpen.size(), kOpen) == 0) {
        const auto end = bytes.find(kClose, i);
        Code(bytes.substr(i + kOpen.size(), end - i - kOpen.size()));
        i = end + kClose.size();
        continue;
      }
      // Has to come before NextCharacter, which moves i on. Markers never get this far, so any
      // control byte counted here was sent as text.
      if (static_cast<unsigned char>(bytes[i]) < 0x20 || bytes[i] == 0x7F) ++controlBytes;
      const char32_t glyph = NextCharacter(bytes, i);
      if (inserting) ShiftRight();
      // A glyph past column 80 is dropped, so output that relies on wrapping leaves cells missing
      // on the next row. Blanks are stored with colour 0, because the colour of a blank cannot be
      // seen and must not count as a difference.
      if (column <= 80)
        cells[(row - 1) * 80 + column - 1] = {glyph, static_cast<std::uint8_t>(glyph == U' ' ? 0 : colour)};
      if (margins && row == rows && column == 80) scrolled = true;
      ++column;
    }
  }
  // Opens a gap at the cursor and loses the row's last cell. The ranges overlap with the target on
  // the right, so the copy runs backward. At column 79 just one cell moves, from column 79 to
  // column 80.
  void ShiftRight() {
    auto* line = &cells[(row - 1) * 80];
    std::copy_backward(line + column - 1, line + 79, line + 80);
    line[column - 1] = {};
  }
  void Code(const std::string& code) {
    // Clearing also puts the cursor at row 1, column 1, so text that follows a clear needs no
    // move.
    if (code == "clear") cells.assign(cells.size(), TerminalCell{}), row = column = 1;
    if (code == "hide") cursorVisible = false;
    if (code == "show") cursorVisible = true;
    if (code == "amoff") margins = false;
    if (code == "amon") margins = true;
    if (code == "insert") inserting = true;
    if (code == "noinsert") inserting = false;
    // This shifts once, whereas insert mode shifts before every glyph until it is switched off.
    if (code == "ich") ShiftRight();
    if (code[0] == 'm') std::sscanf(code.c_str(), "m %d %d", &row, &column);
    // The blank is part of the test because "clear" begins with the same letter. Codes that match
    // no line, such as "under" and "reset", change nothing.
    if (code[0] == 'c' && code[1] == ' ') std::sscanf(code.c_str(), "c %d", &colour);
  }
  std::vector<TerminalCell> Rows(int count) const { return {cells.begin(), cells.begin() + count * 80}; }
};

class TerminalRendererTest : public ::testing::Test {
 public:
  // The codes are a parameter so that CornerTest can run the same fixture with a different
  // terminal.
  explicit TerminalRendererTest(TerminalCodes codes = MarkerCodes()) : renderer(std::move(codes)) {}

 protected:
  // Draws one frame and compares the whole visible screen, not just what was sent. The control
  // byte count and the scroll flag are never reset, so a slip in an earlier frame also fails the
  // later checks.
  void RenderAndCheck(int rows = 25) {
    emulator.rows = rows;
    const std::string bytes = renderer.Render(scripted.Screen(), rows, 80);
    emulator.Apply(bytes);
    lastBytes = bytes;
    // The model has 25 rows, so a taller terminal is compared on those only and a 24-row one on
    // its first 24.
    EXPECT_EQ(emulator.Rows(std::min(rows, 25)), TerminalCellsOf(scripted.Screen(), std::min(rows, 25)));
    EXPECT_EQ(emulator.controlBytes, 0);
    EXPECT_FALSE(emulator.scrolled);
  }

  testing::ScriptedConsole scripted;
  Console& console = scripted.console;
  TerminalRenderer renderer;
  Emulator emulator;
  std::string lastBytes;
};

TEST_F(TerminalRendererTest, EveryGlyphOfTheCodePageReachesTheTerminalAsAGlyph) {
  for (int code = 0; code < 256; ++code) {
    // Code 171 goes to row 3, column 12, which is cell 2 * 80 + 11 = 171, so the cell index below
    // is the code itself.
    console.MoveCursor(1 + code / 80, 1 + code % 80);
    console.WriteGlyph(static_cast<std::uint8_t>(code));
  }
  RenderAndCheck();
  EXPECT_EQ(emulator.cells[171].glyph, U'½');
  EXPECT_EQ(emulator.cells[27].glyph, U'←');
  EXPECT_EQ(emulator.cells[0].glyph, U' ');
}

TEST_F(TerminalRendererTest, OnlyChangesAreSentAfterTheFirstFrame) {
  console.SetTextColour(3);
  for (int row = 1; row <= 22; ++row) {
    console.MoveCursor(row, 15);
    PrintNumberLine(console, static_cast<float>(row) * 1.5F);
  }
  RenderAndCheck();
  console.MoveCursor(5, 20);
  console.PrintText("X");
  RenderAndCheck();
  // One move and one glyph: the X is in colour 3, which the terminal still has, and the cursor is
  // already hidden.
  EXPECT_EQ(lastBytes, "⟦m 5 20⟧X");
  RenderAndCheck();
  EXPECT_EQ(lastBytes, "");
}

TEST_F(TerminalRendererTest, ColoursAreSetOnlyWhereTheyChange) {
  console.SetTextColour(9);
  console.PrintText("ab");
  console.SetTextColour(12);
  console.PrintText("c d");
  RenderAndCheck();
  // The first frame starts from a known colour and a clear, and the text follows without a move.
  // The blank in "c d" splits nothing, since it needs no colour of its own.
  EXPECT_EQ(lastBytes, "⟦c 7⟧⟦clear⟧⟦c 9⟧ab⟦c 12⟧c d⟦hide⟧");
}

TEST_F(TerminalRendererTest, AClearedScreenIsSentAsAClear) {
  for (int row = 1; row <= 20; ++row) {
    console.MoveCursor(row, 1);
    console.PrintText(std::string(40, 'x'));
  }
  RenderAndCheck();
  console.ClearScreen();
  console.PrintText("menu");
  RenderAndCheck();
  // One clear replaces the sending of 20 * 40 = 800 blanks.
  EXPECT_EQ(lastBytes, "⟦clear⟧menu");
}

TEST_F(TerminalRendererTest, FortyColumnCellsTakeTwoTerminalColumnsAndShowPixelsAsBraille) {
  console.SetScreenMode(1);
  console.MoveCursor(2, 3);
  console.PrintText("A");
  console.DrawLine(0, 0, 7, 0, 1);  // top row of cell (1, 1)
  // A cell of 8 by 8 pixels becomes two Braille glyphs of 2 by 4 dots, so a dot stands for 2 by 2
  // pixels. Pixels 4 and 5 of the bottom row are the left dot of the right glyph's last row, dot
  // 7, which adds 0x40.
  console.DrawLine(4, 7, 5, 7, 1);  // bottom left of its right half
  RenderAndCheck();
  // Column 3 of 40 begins at terminal column (3 - 1) * 2 + 1 = 5, index 4 in its row. The letter
  // takes the first half and a blank the second.
  EXPECT_EQ(emulator.cells[80 + 4].glyph, U'A');
  EXPECT_EQ(emulator.cells[80 + 5].glyph, U' ');
  EXPECT_EQ(emulator.cells[0].glyph, char32_t{0x2800 + 0x09});         // dots 1 and 4
  EXPECT_EQ(emulator.cells[1].glyph, char32_t{0x2800 + 0x09 + 0x40});  // and dot 7
  EXPECT_EQ(emulator.cells[0].colour, 3);                              // mode 1 colour 1 is cyan
}

// Mode 1 comes up in its colour 3, white; mode 2's colour 1 is white too.
TEST_F(TerminalRendererTest, TheGraphicsModesTextReachesTheTerminalInWhite) {
  console.SetScreenMode(1);
  console.PrintText("credits");
  RenderAndCheck();
  EXPECT_EQ(emulator.cells[0].colour, 7);
  // The mode changes without a fresh renderer, so this frame also has to replace everything left
  // from mode 1.
  console.SetScreenMode(2);
  console.PrintText("pass");
  RenderAndCheck();
  EXPECT_EQ(emulator.cells[0].colour, 7);
}

TEST_F(TerminalRendererTest, ASmallTerminalShowsTheNoticeAndGrowingBackRepaintsAll) {
  console.PrintText("keep me");
  RenderAndCheck();
  // Applied directly and not through RenderAndCheck, because the notice is meant to differ from
  // the model's cells.
  emulator.Apply(renderer.Render(scripted.Screen(), 10, 40));
  EXPECT_TRUE(renderer.ShowingNotice());
  EXPECT_EQ(emulator.cells[0].glyph, static_cast<char32_t>(kSizeNotice[0]));
  console.MoveCursor(3, 1);
  console.PrintText("while small");
  emulator.Apply(renderer.Render(scripted.Screen(), 10, 40));
  // While the notice shows, changes in the model stay off the terminal.
  EXPECT_EQ(emulator.cells[2 * 80].glyph, U' ');
  renderer.Invalidate();
  RenderAndCheck();
  EXPECT_FALSE(renderer.ShowingNotice());
  EXPECT_EQ(emulator.cells[0].glyph, U'k');
  // The text printed while the terminal was small is there after growing back, because the repaint
  // takes the model as it is now.
  EXPECT_EQ(emulator.cells[2 * 80].glyph, U'w');
}

// Reads what the emulator shows, not the model, and keeps trailing blanks, so expected texts are
// padded to the full width.
std::string RowText(const Emulator& emulator, int row, int columns) {
  std::string text;
  for (int column = 1; column <= columns; ++column) {
    AppendUtf8(text, emulator.cells[(row - 1) * 80 + column - 1].glyph);
  }
  return text;
}

// Shrinking while the notice shows draws it anew for the new size, broken at blanks,
// and so does a stop (after which the terminal's contents are unknown).
TEST_F(TerminalRendererTest, TheNoticeIsDrawnAnewForEverySizeAndAfterAStop) {
  // One column too few is enough for the notice, even with all 25 rows.
  emulator.Apply(renderer.Render(scripted.Screen(), 25, 79));
  EXPECT_EQ(RowText(emulator, 1, 40), "Make the terminal at least 80 by 24     ");
  emulator.Apply(renderer.Render(scripted.Screen(), 5, 20));
  // "Make the terminal at" would be exactly 20 characters, yet "at" goes to the next row, so the
  // last column stays free. The blanks up to column 40 show that the longer row of the previous
  // size is gone.
  EXPECT_EQ(RowText(emulator, 1, 40), "Make the terminal                       ");
  EXPECT_EQ(RowText(emulator, 2, 40), "at least 80 by 24                       ");
  EXPECT_EQ(RowText(emulator, 3, 40), std::string(40, ' '));
  // With the same size and nothing invalidated there is nothing to send.
  EXPECT_EQ(renderer.Render(scripted.Screen(), 5, 20), "");
  emulator.Apply("⟦clear⟧$ fg");
  renderer.Invalidate();
  emulator.Apply(renderer.Render(scripted.Screen(), 5, 20));
  EXPECT_EQ(RowText(emulator, 1, 20), "Make the terminal   ");
  emulator.Apply(renderer.Render(scripted.Screen(), 2, 9));
  EXPECT_EQ(RowText(emulator, 1, 9), "Make the ");
  // Two rows hold only the first two pieces of the notice; the rest is left out.
  EXPECT_EQ(RowText(emulator, 2, 9), "terminal ");
}

// After a stop the shell has had the terminal: its colour and cursor are unknown.
TEST_F(TerminalRendererTest, AfterAnInvalidateTheColourAndTheCursorAreSetAgain) {
  console.SetTextColour(3);
  console.PrintText("cyan");
  console.SetCursorShape(CursorShape::Underline);
  RenderAndCheck();
  // Goes to the emulator alone, so the renderer's idea of the colour and the cursor is now out of
  // date, as it would be after a shell had run.
  emulator.Apply("⟦c 7⟧⟦hide⟧");
  renderer.Invalidate();
  RenderAndCheck();
  EXPECT_EQ(emulator.cells[0].colour, 3);
  EXPECT_NE(lastBytes.find("⟦under⟧⟦show⟧"), std::string::npos);
  EXPECT_TRUE(emulator.cursorVisible);
}

TEST_F(TerminalRendererTest, ATwentyFourRowTerminalShowsRowsOneTo24) {
  console.MoveCursor(24, 1);
  console.PrintText("row 24");
  console.MoveCursor(25, 1);
  console.PrintText("row 25");
  RenderAndCheck(24);
  // The emulator still has a 25th row and RenderAndCheck compares only 24, so this search is what
  // catches row 25 being sent.
  EXPECT_EQ(lastBytes.find("row 25"), std::string::npos);
}

TEST_F(TerminalRendererTest, TheCursorIsShownOnlyWhileALineIsRead) {
  RenderAndCheck();
  EXPECT_NE(lastBytes.find("⟦hide⟧"), std::string::npos);
  console.MoveCursor(11, 49);
  console.SetCursorShape(CursorShape::Underline);
  RenderAndCheck();
  // The shape is set before the cursor is shown, and the cursor is moved first so that it appears
  // in its place.
  EXPECT_EQ(lastBytes, "⟦m 11 49⟧⟦under⟧⟦show⟧");
  console.SetCursorShape(CursorShape::Block);
  RenderAndCheck();
  // The cursor has not moved, so only the new shape and the show code are sent.
  EXPECT_EQ(lastBytes, "⟦block⟧⟦show⟧");
}

TEST_F(TerminalRendererTest, TheFinalFrameLeavesTheCursorAtTheModelsCursor) {
  console.MoveCursor(5, 27);
  console.PrintText("bye");
  console.MoveCursor(15, 1);
  const std::string bytes = renderer.RenderFinal(scripted.Screen(), 25, 80);
  // Compares only the end of the output: after the frame itself come the move, the reset and the
  // visible cursor, with nothing behind them. The position is the model's (15, 1) and not the end
  // of "bye" on row 5.
  EXPECT_EQ(bytes.substr(bytes.size() - std::string("⟦m 15 1⟧⟦reset⟧⟦show⟧").size()), "⟦m 15 1⟧⟦reset⟧⟦show⟧");
}

// The last cell of a full bottom row is written without scrolling, by whatever the
// terminal offers; one that offers nothing keeps that one cell blank.
struct CornerCase {
  const char* name;
  // Whether writing the bottom-right cell would scroll this terminal; the emulator is set to
  // behave the same way.
  bool automaticMargins;
  const char* marginsOff;
  const char* insertOn;
  const char* insertCharacter;
  // The glyph expected in the corner: the model's '7', or a blank when there is no way to write
  // it.
  char32_t corner;
};

class CornerTest : public TerminalRendererTest, public ::testing::WithParamInterface<CornerCase> {
 public:
  CornerTest() : TerminalRendererTest(CodesFor(GetParam())) {}
  // Static because it runs while the base class is being constructed, before any CornerTest member
  // exists. Each off code is given only together with its on code, so a terminal has either both
  // or neither.
  static TerminalCodes CodesFor(const CornerCase& corner) {
    TerminalCodes codes = MarkerCodes();
    codes.automaticMargins = corner.automaticMargins;
    codes.marginsOff = corner.marginsOff;
    codes.marginsOn = *corner.marginsOff != '\0' ? "⟦amon⟧" : "";
    codes.insertOn = corner.insertOn;
    codes.insertOff = *corner.insertOn != '\0' ? "⟦noinsert⟧" : "";
    codes.insertCharacter = corner.insertCharacter;
    return codes;
  }
};

TEST_P(CornerTest, TheBottomRightCellIsShownWithoutScrolling) {
  console.SetTextColour(14);
  console.MoveCursor(24, 1);
  console.PrintText(std::string(79, '-'));
  console.WriteGlyph('7');
  emulator.rows = 24;
  emulator.margins = GetParam().automaticMargins;
  // RenderAndCheck does not fit here, since in the NoWay case the corner differs from the model on
  // purpose.
  emulator.Apply(renderer.Render(scripted.Screen(), 24, 80));
  EXPECT_FALSE(emulator.scrolled);
  // An insert pushes the '7' from column 79 into column 80, so the dash has to be back in column
  // 79 afterwards.
  EXPECT_EQ(emulator.cells[23 * 80 + 78].glyph, U'-');
  EXPECT_EQ(emulator.cells[23 * 80 + 79].glyph, GetParam().corner);
  EXPECT_EQ(RowText(emulator, 24, 78), std::string(78, '-'));
}

INSTANTIATE_TEST_SUITE_P(Terminals, CornerTest,
                         ::testing::Values(CornerCase{"NoMargins", false, "", "", "", U'7'},
                                           CornerCase{"MarginsTurnedOff", true, "⟦amoff⟧", "", "", U'7'},
                                           CornerCase{"InsertMode", true, "", "⟦insert⟧", "", U'7'},
                                           CornerCase{"InsertCharacter", true, "", "", "⟦ich⟧", U'7'},
                                           CornerCase{"NoWay", true, "", "", "", U' '}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace TALVO_TEST_FILE
}  // namespace
}  // namespace talvo
