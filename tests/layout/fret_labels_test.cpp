// Fret labels: the whole table of 40, and none outside it.
#include "layout/fret_labels.h"

#include <gtest/gtest.h>

#include <array>

namespace talvo {
namespace {
namespace TALVO_TEST_FILE {

// Checks the label of each fret counter from 1 to 40 against a written-out list, and that the
// tried counters outside that range get no label at all. The half sign is a single byte here, so a
// label's size is also its number of characters.
const std::string kHalf(1, kHalfSignCode);

TEST(FretLabelsTest, TheFortyLabels) {
  const std::array<std::string, 40> expected = {"1.",  "2.",  "3.",  "4.",  "5.",  "6.",  "6" + kHalf,  "7.",
                                                "8.",  " 9.", "10.", "11.", "12.", "13.", "13" + kHalf, "14.",
                                                "15.", "16.", "17.", "18.", "19.", "20.", "20" + kHalf, "21.",
                                                "22.", "23.", "24.", "25.", "26.", "27.", "27" + kHalf, "28.",
                                                "29.", "30.", "31.", "32.", "33.", "34.", "34" + kHalf, "35."};
  for (int counter = 1; counter <= 40; ++counter) {
    EXPECT_EQ(FretLabelFor(counter), expected[counter - 1]) << counter;
    // Counter 9 gives "8.", two characters; from counter 10, " 9." with its leading space, each
    // label has three.
    EXPECT_EQ(FretLabelFor(counter)->size(), counter < 10 ? 2U : 3U) << counter;
  }
}

TEST(FretLabelsTest, NoLabelOutsideOneTo40) {
  for (const int counter : {0, -3, 41, 1000}) EXPECT_EQ(FretLabelFor(counter), std::nullopt) << counter;
}

}  // namespace TALVO_TEST_FILE
}  // namespace
}  // namespace talvo
