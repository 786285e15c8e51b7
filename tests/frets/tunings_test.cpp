// Tunings beyond 12 equal semitones, and fanned frets: the closed forms, the Scala
// format's rules on small fixtures, and every way a file is refused.
#include <gtest/gtest.h>

#include "support/design_for.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "command/request_options.h"
#include "frets/fret_positions.h"
#include "frets/scala_tuning.h"
#include "support/request_texts.h"

namespace talvo {
namespace {
namespace TALVO_TEST_FILE {

// Checks fret distances for equal divisions, Scala files and fanned boards against closed forms,
// and checks the refusals. Most tests fill a RequestTexts as a user would type the options, turn
// it into a request with Accepted, and compare what FretPositionsOf or DesignFor makes of it. The
// Scala reader is also tested alone, on text through ReadScala and on files through
// ScalaFileOption. Fixture files are found under the directory the build gives in
// TALVO_SCALA_FIXTURES.
std::string Fixture(const std::string& name) { return std::string(TALVO_SCALA_FIXTURES) + "/" + name; }

// For texts that should be taken: a refusal fails the test with its message. Tests that expect a
// refusal call RequestOf themselves.
WorkshopRequest Accepted(const RequestTexts& texts) {
  auto request = talvo::RequestOf(texts);
  if (!request) ADD_FAILURE() << request.refusal().Message();
  return *request;
}

// The frets are text because the option takes words such as "short" and "long" as well as a
// number.
RequestTexts Texts(std::string scale, std::string frets = "24") {
  return With(Scale(std::move(scale)), &RequestTexts::frets, std::move(frets));
}

TEST(DivisionsTest, TwelveDivisionsAreTheDefaultOutput) {
  RequestTexts twelve = Texts("25.5in");
  twelve.divisions = "12";
  const auto given = FretPositionsOf(Accepted(twelve));
  const auto plain = FretPositionsOf(Accepted(Texts("25.5in")));
  ASSERT_EQ(given.size(), plain.size());
  for (std::size_t i = 0; i < given.size(); ++i) {
    // Exact on purpose: asking for 12 must change no bit of the default distances.
    EXPECT_EQ(given[i].fromBridge, plain[i].fromBridge);
    EXPECT_EQ(given[i].shown, plain[i].shown);
  }
}

TEST(DivisionsTest, NineteenAndTwentyFourFollowTheClosedFormAndHalveAtTheOctave) {
  for (const int divisions : {19, 24}) {
    // Forty frets carry both divisions past their octave, fret 19 or fret 24.
    RequestTexts texts = Texts("650mm", "40");
    texts.divisions = std::to_string(divisions);
    const auto positions = FretPositionsOf(Accepted(texts));
    for (const FretPosition& position : positions) {
      // The cast keeps the division from being done in integers, where -7 / 19 would be 0 and
      // every fret below the octave would land on the nut.
      EXPECT_DOUBLE_EQ(position.fromBridge, 650 * std::exp2(-position.fret / static_cast<double>(divisions)));
      EXPECT_EQ(position.label, position.fret == 0 ? "nut" : std::to_string(position.fret));
    }
    EXPECT_EQ(positions[divisions].fromBridge, 325) << divisions;
    EXPECT_EQ(positions[divisions].shown, "325");
  }
}

TEST(ScalaTest, TwelveToneCentsGiveTheDefaultDistances) {
  RequestTexts texts = Texts("25.5in");
  texts.scala = Fixture("12-tet.scl");
  const auto tuned = FretPositionsOf(Accepted(texts));
  const auto plain = FretPositionsOf(Accepted(Texts("25.5in")));
  for (std::size_t i = 0; i < tuned.size(); ++i) {
    // Reading cents may round differently in the last digits, so the distances need only be near,
    // but the printed text must be the same.
    EXPECT_NEAR(tuned[i].fromBridge, plain[i].fromBridge, 1e-12) << i;
    EXPECT_EQ(tuned[i].shown, plain[i].shown) << i;
  }
}

TEST(ScalaTest, AJustScaleInRatiosGoesOnThroughFurtherOctaves) {
  // The scale has seven notes to the octave, so 14 frets are two octaves. Fret 11 is the fourth
  // note of the second: 24 / (2 * 3/2) = 8.
  RequestTexts texts = Texts("24in", "14");
  texts.scala = Fixture("just.scl");
  const auto positions = FretPositionsOf(Accepted(texts));
  EXPECT_EQ(positions[1].fromBridge, 24 / (9.0 / 8));
  EXPECT_EQ(positions[4].fromBridge, 16);  // 3/2
  EXPECT_EQ(positions[7].fromBridge, 12);  // the octave
  EXPECT_EQ(positions[11].fromBridge, 8);  // 3/2 an octave up
  EXPECT_EQ(positions[14].fromBridge, 6);  // two octaves up
  EXPECT_EQ(positions[14].shown, "6");
}

TEST(ScalaTest, CommentsAndTextAfterTheValueAreLeftOut) {
  const auto tuning = ScalaFileOption(Fixture("commented.scl"));
  ASSERT_TRUE(tuning) << tuning.refusal().why;
  const ScalaTuning& scale = *tuning;
  EXPECT_EQ(scale.description, "Comments and trailing text");
  ASSERT_EQ(scale.ratios.size(), 5U);
  EXPECT_EQ(scale.ratios[2], 1.5);
  // 702 cents is a ratio of about 1.50004, just above the 3/2 before it (701.955 cents), so the
  // pitches still rise.
  EXPECT_NEAR(scale.ratios[3], std::exp2(702.0 / 1200), 1e-15);
  // The ratios leave out 1/1, so step n of the first period is ratios[n - 1]. Step 8 of five notes
  // is one period and three steps: 2 * ratios[2] = 3.
  EXPECT_EQ(RatioOfStep(scale, 8), 2 * 1.5);
}

struct RefusedCase {
  const char* name;
  // A std::string, not a pointer, since one case holds a zero byte and another is built to a
  // length.
  std::string text;
  // Comment lines count too, and zero means the file as a whole is refused.
  int line;
  const char* why;
};

class LineRefusalTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(LineRefusalTest, NamesTheLineAndWhatIsWrong) {
  const auto result = ReadScala(GetParam().text);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.refusal().line, GetParam().line);
  EXPECT_EQ(result.refusal().why, GetParam().why);
}

// Too few pitches are reported on the line of the count, too many on the first pitch beyond it. In
// SameAsBefore the cents are 3/2 cut off after nine decimals, a hair below the ratio, so the pitch
// does not rise. NotText passes its length of 9, or the string would end at its zero byte.
// TooLarge is one byte over the limit.
INSTANTIATE_TEST_SUITE_P(
    Files, LineRefusalTest,
    ::testing::Values(
        RefusedCase{"TooFewPitches", "! x\nthree\n3\n9/8\n2/1\n", 3, "the file counts 3 notes but has 2"},
        RefusedCase{"TooManyPitches", "two\n2\n9/8\n3/2\n2/1\n", 5, "more pitches than the 2 the file counts"},
        RefusedCase{"ZeroDenominator", "z\n2\n3/0\n2/1\n", 3, "the ratio '3/0' has a zero or a negative"},
        RefusedCase{"ZeroNumerator", "z\n2\n0/5\n2/1\n", 3, "the ratio '0/5' has a zero or a negative"},
        RefusedCase{"Falling", "f\n3\n5/4\n9/8\n2/1\n", 4, "the pitch is not above the one before it"},
        RefusedCase{"Repeated", "r\n2\n3/2\n3/2\n", 4, "the pitch is not above the one before it"},
        RefusedCase{"NotCents", "c\n1\n7O0.0 cents\n", 3, "'7O0.0' is not a number of cents"},
        RefusedCase{"SameAsBefore", "r\n3\n3/2\n701.955000865\n2/1\n", 4, "the pitch is not above the one before it"},
        RefusedCase{"PeriodNotAboveUnison", "p\n1\n-100.0\n", 3, "the pitch is not above 1/1"},
        RefusedCase{"NotACount", "n\nmany\n2/1\n", 2, "'many' is not a number of notes"},
        RefusedCase{"NoCount", "! only a description\nd\n", 2, "the number of notes is missing"},
        RefusedCase{"NotAPitch", "n\n1\nfifth\n", 3, "'fifth' is not a ratio a/b, a whole number or cents"},
        RefusedCase{"NotText", std::string("b\n1\n2/1\0\n", 9), 0, "the file is not text"},
        RefusedCase{"ControlByte", "b\x1b[2J\n1\n2/1\n", 0, "the file is not text"},
        RefusedCase{"TooLarge", std::string(kLargestScalaFile + 1, '!'), 0, "the file is over 1 MiB"}),
    [](const auto& test) { return std::string(test.param.name); });

struct ReadCase {
  const char* name;
  std::string text;
  // Expected in UTF-8, whatever encoding the file's text is in.
  const char* description;
  std::size_t notes;
};

class ScalaTextTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ScalaTextTest, TakesWhatTheFormatAllows) {
  const auto result = ReadScala(GetParam().text);
  ASSERT_TRUE(result) << result.refusal().why;
  EXPECT_EQ(result->description, GetParam().description);
  EXPECT_EQ(result->ratios.size(), GetParam().notes);
}

// In Latin1 the bytes f6 and bd are ö and ½ in ISO 8859-1 and are no valid UTF-8 where they stand.
// Its description also contains 3/2, which must not be taken for a pitch. LongLines guards against
// a fixed line buffer, both in a comment and after a pitch.
INSTANTIATE_TEST_SUITE_P(
    Files, ScalaTextTest,
    ::testing::Values(
        ReadCase{"Latin1", "! ISO 8859-1\nSch\xf6n, 3/2 \xbd\n2\n3/2\n2/1\n", "Schön, 3/2 ½", 2},
        ReadCase{"ByteOrderMark", "\xEF\xBB\xBF! utf-8\nSchön\n1\n2/1\n", "Schön", 1},
        ReadCase{"LongLines", "! " + std::string(5000, '-') + "\nl\n1\n2/1 " + std::string(100000, 'x') + "\n", "l", 1},
        ReadCase{"TextAfterPitches", "t\n 2\n\t100.0\tcents\n3/2 fifth\n", "t", 2},
        ReadCase{"WindowsLineEnds", "w\r\n2\r\n9/8\r\n2/1\r\n", "w", 2}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ScalaTest, ARefusedFileNamesItselfAndItsLine) {
  // An array, because mkstemp writes the name it chose over the six X's.
  char path[] = "/tmp/talvo-scala-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  // The stream is a temporary, destroyed at the end of this statement, so the text is flushed and
  // the file closed before it is read.
  std::ofstream(path) << "! bad\nbad\n2\n3/2\n5/4\n";
  const auto tuning = ScalaFileOption(path);
  // Removed before the assertions, so a failing one leaves no file behind.
  unlink(path);
  ASSERT_FALSE(tuning);
  EXPECT_EQ(tuning.refusal().why, std::string(path) + ":5: the pitch is not above the one before it");
}

TEST(TuningRefusalTest, TheDiatonicConfigurationsStayTwelveTone) {
  RequestTexts divided = Texts("25.5in", "short");
  divided.configuration = "d";
  divided.divisions = "19";
  EXPECT_EQ(talvo::RequestOf(divided).refusal().Message(), "--divisions: the diatonic configurations are 12-tone only");
  RequestTexts tuned = Texts("25.5in", "long");
  tuned.configuration = "m";
  tuned.scala = Fixture("just.scl");
  EXPECT_EQ(talvo::RequestOf(tuned).refusal().Message(), "--scala: the diatonic configurations are 12-tone only");
  RequestTexts outside = Texts("25.5in");
  // One past the largest number of divisions allowed.
  outside.divisions = "145";
  EXPECT_EQ(talvo::RequestOf(outside).refusal().Message(),
            "--divisions: '145' is not a number of divisions from 5 to 144, such as 19, 12.1 or 13/3:1");
}

// Builds on Texts, so a fanned board has 24 frets too; perpendicular is the fret that stands
// square to the centre line.
RequestTexts Fanned(std::string treble, std::string bass, std::string perpendicular) {
  return With(With(Texts(std::move(treble)), &RequestTexts::bassScale, std::move(bass)), &RequestTexts::perpendicular,
              std::move(perpendicular));
}

// The option refuses a fan of equal scales; the geometry, given one, draws straight frets.
TEST(FannedTest, EqualScalesGiveTheStraightFrets) {
  // Made with unequal scales so that the request is accepted; the next line then makes them equal
  // behind the option's back.
  WorkshopRequest request = Accepted(Fanned("25.5in", "27in", "7"));
  request.fanning->bassScale = request.scale;
  const Design design = testing::DesignFor(request);
  const auto& fanned = design.positions;
  const auto straight = FretPositionsOf(Accepted(Texts("25.5in")));
  for (std::size_t i = 0; i < fanned.size(); ++i) {
    EXPECT_EQ(fanned[i].fromBridge, straight[i].fromBridge);
    EXPECT_EQ(fanned[i].shown, straight[i].shown);
    const FannedEnds ends = *design.board->frets[i].fanned;
    EXPECT_EQ(ends.trebleFromNut, ends.bassFromNut);
    // The angle is only near zero, since working it out may leave a rounding error.
    EXPECT_NEAR(ends.angleDegrees, 0, 1e-9);
  }
}

// 25.5 in on the treble side, 27 in on the bass side, fret 7 square to the centre line.
TEST(FannedTest, EachEdgeFollowsItsOwnScaleAndFretSevenIsSquare) {
  const WorkshopRequest request = Accepted(Fanned("25.5in", "27in", "7"));
  const Design design = testing::DesignFor(request);
  const auto& positions = design.positions;
  const StringGeometry geometry = StringGeometryOf(request, positions);
  constexpr std::size_t B = 0, T = 5;  // bass first
  const auto angle = [&](std::size_t fret) { return design.board->frets[fret].fanned->angleDegrees; };
  for (std::size_t i = 0; i < positions.size(); ++i) {
    const FretPosition& position = positions[i];
    // The share of the scale between nut and fret is the same on both edges: at fret 12 it is one
    // half, 12.75 in on the treble and 13.5 in on the bass.
    const double fromNut = 1 - std::exp2(-position.semitones / 12.0);
    EXPECT_NEAR(design.board->frets[i].fanned->trebleFromNut, 25.5 * fromNut, 1e-12);
    EXPECT_NEAR(design.board->frets[i].fanned->bassFromNut, 27 * fromNut, 1e-12);
    const BoardPoint treble = geometry.At(T, position.pitchRatio);
    const BoardPoint bass = geometry.At(B, position.pitchRatio);
    // Measured in a straight line from the string's own bridge point, so the slant of the strings
    // does not enter: each string must keep its own scale exactly.
    EXPECT_NEAR(std::hypot(treble.x - geometry.bridge[T].x, treble.y - geometry.bridge[T].y),
                25.5 * std::exp2(-position.semitones / 12.0), 1e-12);
    EXPECT_NEAR(std::hypot(bass.x - geometry.bridge[B].x, bass.y - geometry.bridge[B].y),
                27 * std::exp2(-position.semitones / 12.0), 1e-12);
  }
  EXPECT_NEAR(angle(7), 0, 1e-9);
  // Square to the centre line means that both outer strings cross fret 7 at the same x.
  EXPECT_NEAR(geometry.At(T, positions[7].pitchRatio).x, geometry.At(B, positions[7].pitchRatio).x, 1e-12);
  EXPECT_LT(angle(0), 0);  // the bass end of the nut stands nearer the headstock
  // Past the square fret the slant turns over. Lining up fret 7 sets the bass nut back about 1.5 *
  // 0.3326 = 0.5 in; by fret 12 the bass has gained 0.75 in, so its end stands about 0.25 in
  // nearer the bridge.
  EXPECT_GT(angle(12), 0);
  // The treble string's nut is the origin of x.
  EXPECT_EQ(geometry.nut[T].x, 0);
}

}  // namespace TALVO_TEST_FILE
}  // namespace
}  // namespace talvo
