// The walk up the string: the stored distances, and which semitones carry frets.
#include "marks/fret_walk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace talvo {
namespace {
namespace TALVO_TEST_FILE {

TEST(SemitoneStepTest, TwelveChromaticDistancesFor25AndAHalfInches) {
  const std::vector<float> expected = {24.068794F, 22.717916F, 21.442858F, 20.239363F, 19.103415F, 18.031221F,
                                       17.019207F, 16.063992F, 15.162389F, 14.311389F, 13.508152F, 12.749998F};
  float length = 25.5F;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    length = NextSemitoneLength(length);
    EXPECT_EQ(length, expected[i]) << "semitone " << i + 1;
  }
  EXPECT_EQ(length, std::nextafter(std::nextafter(12.75F, 0.0F), 0.0F));  // two units below 12.75
}

TEST(SemitoneStepTest, SixHundredFiftyMillimetres) {
  float length = 650;
  length = NextSemitoneLength(length);
  EXPECT_EQ(length, 613.51831F);
  for (int i = 2; i <= 12; ++i) length = NextSemitoneLength(length);
  EXPECT_EQ(length, std::nextafter(325.0F, 1000.0F));
}

// Each step is rounded to a single before the next: far up the string the walk stands
// a few units of the single below the closed form 25.5 * 2^(-s/12) (6.375 at 24).
TEST(SemitoneStepTest, FarUpTheStringTheStoredSinglesAreKept) {
  const std::vector<std::pair<int, float>> expected = {
      {24, 0x1.97fffap+2F}, {40, 0x1.43d46ap+1F}, {69, 0x1.e53246p-2F}};
  float length = 25.5F;
  int semitone = 0;
  for (const auto& [at, value] : expected) {
    while (semitone < at) length = NextSemitoneLength(length), ++semitone;
    EXPECT_EQ(length, value) << "semitone " << at;
  }
  EXPECT_EQ(std::nextafter(std::nextafter(std::nextafter(6.375F, 0.0F), 0.0F), 0.0F), 0x1.97fffap+2F);
}

constexpr Configuration kD = Configuration::Diatonic, kM = Configuration::ModifiedDiatonic,
                        kC = Configuration::Chromatic;

std::vector<int> SemitonesListed(Configuration configuration, int fretCount) {
  std::vector<int> semitones;
  for (const FretMark& mark : FretMarksOf({configuration, fretCount, 25.5F, MeasureUnit::Inches}))
    semitones.push_back(mark.semitone);
  semitones.erase(semitones.begin());  // the scale-length line
  return semitones;
}

TEST(FretWalkTest, SemitonesOfTheListedFrets) {
  EXPECT_EQ(SemitonesListed(kD, 12), (std::vector<int>{2, 4, 5, 7, 9, 10, 12, 14, 16, 17, 19, 21}));
  EXPECT_EQ(SemitonesListed(kM, 16), (std::vector<int>{2, 4, 5, 7, 9, 10, 11, 12, 14, 16, 17, 19, 21, 22, 23, 24}));
  EXPECT_EQ(SemitonesListed(kD, 40).back(), 69);
  EXPECT_EQ(SemitonesListed(kM, 40).back(), 60);
  EXPECT_EQ(SemitonesListed(kC, 40).back(), 40);
}

TEST(FretWalkTest, TheModifiedDiatonicNumbersEachOctavesSeventhFretAHalf) {
  const std::vector<std::pair<int, std::string>> expected = {{1, "1"}, {6, "6"},     {7, "6.5"}, {8, "7"},
                                                             {9, "8"}, {15, "13.5"}, {40, "35"}};
  for (const auto& [counter, number] : expected) {
    const FretNumber fret = ModifiedDiatonicNumber(counter);
    EXPECT_EQ(std::to_string(fret.number) + (fret.half ? ".5" : ""), number) << "counter " << counter;
  }
}

}  // namespace TALVO_TEST_FILE
}  // namespace
}  // namespace talvo
