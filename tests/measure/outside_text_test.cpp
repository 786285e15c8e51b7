// Text from outside shown as valid UTF-8 with no control character, every other byte kept.
#include <gtest/gtest.h>

#include "measure/outside_text.h"

namespace talvo {
namespace {
namespace TALVO_TEST_FILE {

struct TextCase {
  const char* name;
  std::string given;
  const char* shown;
};

class PrintableTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(PrintableTextTest, EscapesWhatCannotBeShown) { EXPECT_EQ(PrintableText(GetParam().given), GetParam().shown); }

INSTANTIATE_TEST_SUITE_P(
    Texts, PrintableTextTest,
    ::testing::Values(TextCase{"Plain", "meantone 1/4.scl", "meantone 1/4.scl"},
                      TextCase{"Utf8Kept", "Schön ½ 𝄞.scl", "Schön ½ 𝄞.scl"},
                      TextCase{"LineEnd", "a\nb.scl", "a\\x0Ab.scl"}, TextCase{"Escape", "\x1b[31mred", "\\x1B[31mred"},
                      TextCase{"Delete", "a\x7f", "a\\x7F"}, TextCase{"C1Control", "a\xc2\x85z", "a\\xC2\\x85z"},
                      TextCase{"Latin1Byte", "Sch\xf6n", "Sch\\xF6n"}, TextCase{"Overlong", "\xc0\xaf", "\\xC0\\xAF"},
                      TextCase{"Surrogate", "\xed\xa0\x80", "\\xED\\xA0\\x80"},
                      TextCase{"PastTheLast", "\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
                      TextCase{"CutShort", "\xe2\x82", "\\xE2\\x82"},
                      TextCase{"Nul", std::string("a\0b", 3), "a\\x00b"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace TALVO_TEST_FILE
}  // namespace
}  // namespace talvo
