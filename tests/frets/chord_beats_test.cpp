// The beats of a chord's intervals against their closed forms: in equal temperament an E
// chord's fifth E2-B2 beats at |3 E2 - 2 B2| and its third E3-G#3 at |5 E3 - 4 G#3|; a
// note played sharp moves its beats by its partial's share; another tuning has no shapes.
#include "frets/chord_beats.h"

#include <gtest/gtest.h>

#include <cmath>

namespace talvo {
namespace {
namespace TALVO_TEST_FILE {

double Equal(int fromA4) { return 440 * std::exp2(fromA4 / 12.0); }

std::vector<PlayedString> StandardTuning(double sharpCentsOnAFretTwo = 0) {
  std::vector<PlayedString> strings;
  for (const int note : {-29, -24, -19, -14, -10, -5}) strings.push_back({Equal(note), std::vector<double>(5, 0), {}});
  for (PlayedString& string : strings) string.compensatedCents = string.straightCents;
  strings[1].straightCents[1] = sharpCentsOnAFretTwo;
  return strings;
}

const ChordBeat& Find(const std::vector<ChordBeat>& beats, const std::string& chord, int low, int high) {
  for (const ChordBeat& beat : beats) {
    if (beat.chord == chord && beat.lowString == low && beat.highString == high) return beat;
  }
  throw std::logic_error("no such beat");
}

TEST(ChordBeatsTest, EqualTemperamentsBeatsAreTheClosedForms) {
  const auto beats = ChordBeatsOf(StandardTuning());
  const ChordBeat& fifth = Find(beats, "E", 6, 5);  // E2 open, B2 on the A string's fret 2 (players' strings 6 and 5)
  EXPECT_EQ(fifth.interval, "fifth");
  EXPECT_NEAR(fifth.afterHz, std::abs(3 * Equal(-29) - 2 * Equal(-22)), 1e-9);
  EXPECT_NEAR(fifth.afterHz, 0.279, 0.001);
  const ChordBeat& third = Find(beats, "E", 4, 3);  // E3 on the D string's fret 2, G#3 on the G string's fret 1
  EXPECT_EQ(third.interval, "major third");
  EXPECT_NEAR(third.afterHz, std::abs(5 * Equal(-17) - 4 * Equal(-13)), 1e-9);
  EXPECT_EQ(Find(beats, "Am", 3, 2).interval, "minor third");  // A3 on the G string's fret 2, C4 on the B string's 1
  EXPECT_EQ(Find(beats, "Am", 2, 1).interval, "major third");  // C4, and E4 open
}

TEST(ChordBeatsTest, ASharpNoteMovesItsBeatsByItsPartialsShare) {
  const auto beats = ChordBeatsOf(StandardTuning(+3));
  const ChordBeat& fifth = Find(beats, "E", 6, 5);
  const double sharpB2 = Equal(-22) * std::exp2(3 / 1200.0);
  EXPECT_NEAR(fifth.beforeHz, std::abs(3 * Equal(-29) - 2 * sharpB2), 1e-9);
  EXPECT_NEAR(fifth.afterHz, std::abs(3 * Equal(-29) - 2 * Equal(-22)), 1e-9);
}

TEST(ChordBeatsTest, AnotherTuningHasNoShapes) {
  std::vector<PlayedString> dropD = StandardTuning();
  dropD[0].openHz = Equal(-31);
  EXPECT_TRUE(ChordBeatsOf(dropD).empty());
  const std::vector<PlayedString> six = StandardTuning();
  EXPECT_TRUE(ChordBeatsOf({six.begin(), six.begin() + 4}).empty());
}

}  // namespace TALVO_TEST_FILE
}  // namespace
}  // namespace talvo
