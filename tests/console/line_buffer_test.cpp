// The typed line as a value: key sequences in, the text, the cursor, the mode and the
// bells out.
#include "console/line_buffer.h"

#include <gtest/gtest.h>

#include <vector>

#include "console/pc_keys.h"
#include "support/editing_keys.h"

namespace talvo {
namespace {
namespace TALVO_TEST_FILE {

// Runs lists of key texts through ApplyKey with no console involved. ApplyKey takes a line and a
// key and returns the changed line together with a bell flag, so each case carries the line from
// key to key and adds up the bells. The final text, cursor, mode and bell count must all match.
struct BufferCase {
  const char* name;
  std::vector<std::string> keys;
  std::string text;
  // Counted from 0, and equal to the text's length when the cursor stands behind the last
  // character: 4 for "25.5".
  std::size_t cursor;
  bool insertMode;
  int bells;
};

class LineBufferTest : public ::testing::TestWithParam<BufferCase> {};

TEST_P(LineBufferTest, GivesTheLineAndTheBells) {
  LineBuffer line;
  int bells = 0;
  for (const std::string& key : GetParam().keys) {
    LineEdit edit = ApplyKey(line, key);
    // The result becomes the next key's input, because the cursor and the insert mode left by one
    // key decide what the next one does.
    line = edit.line;
    bells += edit.bell ? 1 : 0;
  }
  EXPECT_EQ(line.text, GetParam().text);
  EXPECT_EQ(line.cursor, GetParam().cursor);
  EXPECT_EQ(line.insertMode, GetParam().insertMode);
  EXPECT_EQ(bells, GetParam().bells);
}

using testing::kCtrlLeft, testing::kCtrlRight, testing::kHome, testing::kInsert, testing::kLeft, testing::kRight;

std::vector<std::string> Repeated(const std::string& key, int times) { return std::vector<std::string>(times, key); }

// 255 characters is the most a line holds, so the given keys meet a full line.
std::vector<std::string> FullLineThen(std::vector<std::string> keys) {
  std::vector<std::string> all = Repeated("1", 255);
  all.insert(all.end(), keys.begin(), keys.end());
  return all;
}

// In the word key case the cursor goes from 5 to 3, to 0 and back to 3. Tab at cursor 3 adds five
// blanks to reach 8. In the bell case Up, Alt+Q, Ctrl+C and the three-character text ring, which
// makes 4, while F1 and F12 are silent and "x" is typed. On a full line Right rings as well,
// because at the end it would have to add a blank, but overtyping keeps the length and is allowed.
INSTANTIATE_TEST_SUITE_P(
    Keys, LineBufferTest,
    ::testing::Values(
        BufferCase{"TypingMovesTheCursor", {"2", "5", ".", "5"}, "25.5", 4, false, 0},
        BufferCase{"OvertypeKeepsTheLength", {"2", "5", kHome, "7"}, "75", 1, false, 0},
        BufferCase{"InsertModeAddsAndIsKept", {"2", "5", kHome, kInsert, "7"}, "725", 1, true, 0},
        BufferCase{"BackspaceAtTheStartTakesTheCharacterUnderTheCursor", {"2", "5", kHome, "\x08"}, "5", 0, false, 0},
        BufferCase{"RightAtTheEndTypesABlank", {"2", kRight, kRight}, "2  ", 3, false, 0},
        BufferCase{"LeftStopsAtTheStart", {"2", kLeft, kLeft}, "2", 0, false, 0},
        BufferCase{"WordKeysStopAtWordStarts",
                   {"1", "2", " ", "3", "4", kCtrlLeft, kCtrlLeft, kCtrlRight},
                   "12 34",
                   3,
                   false,
                   0},
        BufferCase{"TabGoesToTheNextMultipleOfEight", {"1", "2", "3", "\t"}, "123     ", 8, false, 0},
        BufferCase{"EscapeErasesAndKeepsTheMode", {kInsert, "9", "\x1b"}, "", 0, true, 0},
        BufferCase{"UsefulKeysAreSilentOthersRing",
                   {ExtendedKey(scan::kF1), ExtendedKey(scan::kF12), ExtendedKey(scan::kUp), ExtendedKey(scan::kAltQ),
                    std::string(1, kCtrlC), "x", std::string(3, 'x')},
                   "x",
                   1,
                   false,
                   4},
        BufferCase{"AFullLineRingsForEveryCharacterMore", FullLineThen({"1", "1", kRight}), std::string(255, '1'), 255,
                   false, 3},
        BufferCase{"AFullLineCanStillBeOvertyped", FullLineThen({kHome, "9"}), "9" + std::string(254, '1'), 1, false,
                   0}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace TALVO_TEST_FILE
}  // namespace
}  // namespace talvo
