// The code page's glyphs and the way back from typed characters.
#include "console/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace talvo {
namespace {
namespace TALVO_TEST_FILE {

// Checks the code page table in both directions against literal characters. The forward direction
// must give a glyph for every code, while the way back refuses a character whose code is a control
// code.
TEST(Cp437Test, KnownGlyphs) {
  EXPECT_EQ(Cp437ToUnicode(0), U' ');
  EXPECT_EQ(Cp437ToUnicode(32), U' ');
  EXPECT_EQ(Cp437ToUnicode(171), U'½');
  EXPECT_EQ(Cp437ToUnicode(27), U'←');
  EXPECT_EQ(Cp437ToUnicode(130), U'é');
  EXPECT_EQ(Cp437ToUnicode(219), U'█');
  EXPECT_EQ(Cp437ToUnicode(65), U'A');
}

TEST(Cp437Test, EveryCodeButTheTwoBlanksHasItsOwnPrintableGlyph) {
  std::set<char32_t> glyphs;
  for (int code = 1; code < 256; ++code) {
    if (code == 32) continue;
    const char32_t glyph = Cp437ToUnicode(static_cast<std::uint8_t>(code));
    EXPECT_GE(glyph, U' ') << code;
    EXPECT_TRUE(glyph < 0x7F || glyph >= 0xA0) << code;  // never a terminal control
    glyphs.insert(glyph);
  }
  // Codes 1 to 255 without 32 make 254, so a set of that size proves that no two codes share a
  // glyph.
  EXPECT_EQ(glyphs.size(), 254U);
}

TEST(Cp437Test, TypedCharactersComeBackAsTheirCodes) {
  EXPECT_EQ(UnicodeToCp437(U'é'), 130);
  EXPECT_EQ(UnicodeToCp437(U'½'), 171);
  EXPECT_EQ(UnicodeToCp437(U'a'), 'a');
  EXPECT_EQ(UnicodeToCp437(U'€'), std::nullopt);
  EXPECT_EQ(UnicodeToCp437(U'←'), std::nullopt);  // stands for a control code
  // The round trip starts at 128 because glyphs of control codes, such as the arrow at 27, do not
  // come back.
  for (int code = 128; code < 256; ++code) {
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<std::uint8_t>(code))), code);
  }
}

// The four characters take 1, 2, 3 and 4 bytes, one for each UTF-8 length.
TEST(Cp437Test, Utf8Encoding) {
  std::string text;
  AppendUtf8(text, U'A');
  AppendUtf8(text, U'½');
  AppendUtf8(text, U'█');
  AppendUtf8(text, U'\U0001F600');
  EXPECT_EQ(text, "A½█\U0001F600");
}

}  // namespace TALVO_TEST_FILE
}  // namespace
}  // namespace talvo
