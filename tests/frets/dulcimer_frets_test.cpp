// Added frets on a diatonic board: the modified diatonic again from 6+ of every octave,
// a maker's common pattern by the closed form, the plus labels, and the refusals.
#include "frets/dulcimer_frets.h"

#include <gtest/gtest.h>

#include "support/design_for.h"

#include <array>
#include <cmath>

#include "command/request_options.h"
#include "formats/table_formats.h"
#include "support/request_texts.h"

namespace talvo {
namespace {
namespace TALVO_TEST_FILE {

RequestTexts Texts(std::string config, std::string frets, std::string scale, std::optional<std::string> added) {
  RequestTexts texts = With(With(Scale(std::move(scale)), &RequestTexts::configuration, std::move(config)),
                            &RequestTexts::frets, std::move(frets));
  texts.added = std::move(added);
  return texts;
}

std::string CsvFor(const RequestTexts& texts) {
  const auto request = RequestOf(texts);
  if (!request) return "refused: " + request.refusal().Message();
  return CsvOf(testing::DesignFor(*request));
}

TEST(AddedFretsTest, SixPlusInEveryOctaveIsTheModifiedDiatonicRowForRow) {
  std::vector<std::string> counts = {"short", "long"};
  for (int count = 12; count <= 40; ++count) counts.push_back(std::to_string(count));
  for (const std::string& count : counts) {
    for (const char* scale : {"25.5in", "64.77cm"}) {
      EXPECT_EQ(CsvFor(Texts("d", count, scale, "6+,13+,20+,27+,34+")), CsvFor(Texts("m", count, scale, std::nullopt)))
          << count << " " << scale;
    }
  }
}

// One large maker's pattern: 1, 1½, 2, 3, 4, 5, 6, 6½, 7, 8, 8½, 9, 10, 11, 12, 13, 13½,
// 14, 15, 15½, 16, 17.
TEST(AddedFretsTest, TheCommonPatternStandsAtItsSemitonesByTheClosedForm) {
  const std::vector<std::string> labels = {"nut", "1",  "1½", "2",  "3",  "4",   "5",  "6",  "6½",  "7",  "8", "8½",
                                           "9",   "10", "11", "12", "13", "13½", "14", "15", "15½", "16", "17"};
  const std::vector<int> semitones = {0,  2,  3,  4,  5,  7,  9,  10, 11, 12, 14, 15,
                                      16, 17, 19, 21, 22, 23, 24, 26, 27, 28, 29};
  for (const double scale : {25.0, 28.5}) {
    const std::string text = (scale == 25 ? "25" : "28.5") + std::string("in");
    const auto request = *(RequestOf(Texts("d", "long", text, "1+,6+,8+,13+,15+")));
    const auto positions = FretPositionsOf(request);
    ASSERT_EQ(positions.size(), 23U) << scale;  // the nut and 22 frets
    for (std::size_t i = 0; i < positions.size(); ++i) {
      EXPECT_EQ(positions[i].label, labels[i]);
      EXPECT_EQ(positions[i].semitones, semitones[i]);
      EXPECT_DOUBLE_EQ(positions[i].fromBridge, scale * std::exp2(-semitones[i] / 12.0)) << i;
    }
    EXPECT_EQ(positions[9].fromBridge, scale / 2);  // fret 7, the octave
  }
}

TEST(AddedFretsTest, PlusLabelsInEveryFormat) {
  RequestTexts texts = Texts("d", "12", "25in", "1½,6+,6+");
  texts.labels = "plus";
  const auto request = *(RequestOf(texts));
  const auto positions = FretPositionsOf(request);
  EXPECT_EQ(positions[2].label, "1+");
  EXPECT_EQ(positions[8].label, "6+");
  EXPECT_EQ(positions.size(), 13U);  // the same fret twice is one fret
  EXPECT_NE(JsonOf(testing::DesignFor(request)).find("\"label\": \"6+\""), std::string::npos);
  EXPECT_NE(TextOf(testing::DesignFor(request)).find("\n  6+ "), std::string::npos);
  RequestTexts modified = Texts("m", "short", "25in", std::nullopt);
  modified.labels = "plus";
  EXPECT_EQ(FretPositionsOf(*(RequestOf(modified)))[7].label, "6+");
}

struct RefusalCase {
  const char* name;
  const char* config;
  const char* added;
  const char* message;
};

class AddedRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(AddedRefusalTest, SaysWhy) {
  const auto request = RequestOf(Texts(GetParam().config, "20", "25in", GetParam().added));
  ASSERT_FALSE(request);
  EXPECT_EQ(request.refusal().Message(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, AddedRefusalTest,
    ::testing::Values(
        RefusalCase{"HalfToneStep", "d", "2+", "--add: '2+': frets 2 and 3 are a semitone apart"},
        RefusalCase{"SecondOctaveHalfTone", "d", "1+,12+", "--add: '12+': frets 12 and 13 are a semitone apart"},
        RefusalCase{"NotTheForm", "d", "6", "--add: '6' is not an added fret such as 6+ or 6½"},
        RefusalCase{"Negative", "d", "-1+", "--add: '-1+' is not an added fret such as 6+ or 6½"},
        RefusalCase{"Empty", "d", "6+,", "--add: '' is not an added fret such as 6+ or 6½"},
        RefusalCase{"Chromatic", "c", "6+", "--add: added frets are for the diatonic configurations"},
        RefusalCase{"PastTheLastFret", "d", "41+", "--add: '41+' is past the last fret of any board, 40"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(AddedRefusalTest, NotWithAnotherDivision) {
  RequestTexts texts = Texts("d", "20", "25in", "6+");
  texts.divisions = "12";
  EXPECT_TRUE(RequestOf(texts));
  RequestTexts chromatic = Texts("c", "20", "25in", "6+");
  chromatic.divisions = "19";
  EXPECT_FALSE(RequestOf(chromatic));
}

// The seven modes' notes in 5-limit just intonation, as ratios to the tonic, the first
// degree first: Ptolemy's intense diatonic and its kin, as tables of just intonation give them.
struct ModeTable {
  const char* mode;
  int tonicFret;  // the diatonic fret the mode starts on
  std::array<std::pair<int, int>, 7> degrees;
};
const ModeTable kModes[] = {
    {"ionian", 3, {{{1, 1}, {9, 8}, {5, 4}, {4, 3}, {3, 2}, {5, 3}, {15, 8}}}},
    {"dorian", 4, {{{1, 1}, {9, 8}, {6, 5}, {4, 3}, {3, 2}, {5, 3}, {9, 5}}}},
    {"phrygian", 5, {{{1, 1}, {16, 15}, {6, 5}, {4, 3}, {3, 2}, {8, 5}, {9, 5}}}},
    {"lydian", 6, {{{1, 1}, {9, 8}, {5, 4}, {45, 32}, {3, 2}, {5, 3}, {15, 8}}}},
    {"mixolydian", 0, {{{1, 1}, {9, 8}, {5, 4}, {4, 3}, {3, 2}, {5, 3}, {9, 5}}}},
    {"aeolian", 1, {{{1, 1}, {9, 8}, {6, 5}, {4, 3}, {3, 2}, {8, 5}, {9, 5}}}},
    {"locrian", 2, {{{1, 1}, {16, 15}, {6, 5}, {4, 3}, {64, 45}, {8, 5}, {9, 5}}}},
};

// Degree d of the mode (any whole number: the table again an octave up or down).
double DegreeRatio(const ModeTable& table, int degree) {
  const int octaves = degree >= 0 ? degree / 7 : -((6 - degree) / 7);
  const auto [num, den] = table.degrees[static_cast<std::size_t>(degree - 7 * octaves)];
  return std::ldexp(static_cast<double>(num) / den, octaves);
}

// Every diatonic fret over two octaves as a fraction of the scale from the nut, 1 - 1/r,
// r the fret's degree of the mode over the open string's, to the tables' six digits; the
// mixolydian's 6+ at its major seventh, 15/8.
TEST(JustIntonationTest, EveryModeFretsTheBoardAtItsOwnRatios) {
  for (const ModeTable& table : kModes) {
    RequestTexts texts = Texts("d", "14", "1000mm", "6+");
    texts.temperament = "just";
    texts.mode = table.mode;
    const auto request = RequestOf(texts);
    ASSERT_TRUE(request) << table.mode;
    const Design design = testing::DesignFor(*request);
    for (const FretPosition& position : design.positions) {
      if (position.label.find("\xC2\xBD") != std::string::npos) continue;
      const int fret = std::stoi(position.label == "nut" ? "0" : position.label);
      const double ratio = DegreeRatio(table, fret - table.tonicFret) / DegreeRatio(table, -table.tonicFret);
      EXPECT_NEAR(position.fromNut / 1000, 1 - 1 / ratio, 5e-7) << table.mode << " fret " << fret;
      EXPECT_NEAR(position.centsFromEqual, 1200 * std::log2(ratio) - 100 * position.semitones, 1e-9);
      EXPECT_NEAR(position.equalFromNut, 1000 - 1000 * std::exp2(-position.semitones / 12.0), 1e-9);
    }
  }
  RequestTexts mixolydian = Texts("d", "14", "1000mm", "6+");
  mixolydian.temperament = "just";
  mixolydian.mode = "mixolydian";
  const Design design = testing::DesignFor(*(RequestOf(mixolydian)));
  EXPECT_EQ(design.positions[7].label, "6\xC2\xBD");
  EXPECT_NEAR(design.positions[7].fromNut / 1000, 1 - 8.0 / 15, 1e-12);
  EXPECT_NEAR(design.positions[1].fromNut / 1000, 1.0 / 9, 1e-12);  // 9/8 from the open string
}

// The equal-tempered distance and the difference beside every just fret, in every table.
TEST(JustIntonationTest, EveryTableHasTheEqualFretBeside) {
  RequestTexts texts = Texts("m", "long", "27in", std::nullopt);
  texts.temperament = "just";
  const Design design = testing::DesignFor(*(RequestOf(texts)));
  const std::string csv = CsvOf(design);
  EXPECT_NE(csv.find("error_cents,equal_from_nut,equal_from_bridge,cents_from_equal\r\n"), std::string::npos) << csv;
  // Fret 1 of the ionian on the open fifth: 10/9, 2.7 in from the nut against 2.9457 in.
  EXPECT_NE(csv.find("\r\n1,1,2,24.3,2.7,"), std::string::npos) << csv;
  EXPECT_NE(JsonOf(design).find("\"cents_from_equal\": -17.59628786594"), std::string::npos);
  const std::string text = TextOf(design);
  EXPECT_NE(text.find("just intonation for the ionian mode"), std::string::npos);
  EXPECT_NE(text.find("\n   1         2.7000   2 45/64      24.3000      24 5/16        -0.89          2.9457          "
                      "    -17.60\n"),
            std::string::npos)
      << text;
}

struct JustRefusalCase {
  const char* name;
  const char* config;
  std::optional<std::string> temperament, mode;
  const char* message;
};

class JustRefusalTest : public ::testing::TestWithParam<JustRefusalCase> {};

TEST_P(JustRefusalTest, NamesTheOption) {
  RequestTexts texts = Texts(GetParam().config, "14", "27in", std::nullopt);
  texts.temperament = GetParam().temperament;
  texts.mode = GetParam().mode;
  EXPECT_EQ(RequestOf(texts).refusal().Message(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Just, JustRefusalTest,
    ::testing::Values(
        JustRefusalCase{"Chromatic", "c", "just", std::nullopt,
                        "--intonation: just is for the diatonic and modified configurations; give a chromatic board a "
                        "--scala tuning"},
        JustRefusalCase{"ModeWithoutJust", "d", std::nullopt, "dorian", "--mode: is for --intonation just"},
        JustRefusalCase{"NoSuchMode", "d", "just", "blues",
                        "--mode: 'blues' is not ionian, dorian, phrygian, lydian, mixolydian, aeolian or locrian"},
        JustRefusalCase{"NoSuchIntonation", "d", "mean", std::nullopt, "--intonation: 'mean' is not equal or just"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace TALVO_TEST_FILE
}  // namespace
}  // namespace talvo
