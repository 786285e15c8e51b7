// Added frets on a diatonic board: the modified diatonic again from 6+ of every octave,
// a maker's common pattern by the closed form, the plus labels, and the refusals.
#include "frets/dulcimer_frets.h"

#include <gtest/gtest.h>

#include "support/design_for.h"

#include <cmath>

#include "command/request_options.h"
#include "formats/table_formats.h"
#include "support/request_texts.h"

namespace talvo {
namespace {

RequestTexts Texts(std::string config, std::string frets, std::string scale, std::optional<std::string> added) {
  RequestTexts texts = With(With(Scale(std::move(scale)), &RequestTexts::configuration, std::move(config)),
                            &RequestTexts::frets, std::move(frets));
  texts.added = std::move(added);
  return texts;
}

std::string CsvFor(const RequestTexts& texts) {
  const auto request = RequestOf(texts);
  if (const auto* refusal = std::get_if<Refusal>(&request)) return "refused: " + refusal->Message();
  return CsvOf(testing::DesignFor(std::get<WorkshopRequest>(request)));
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
  const std::vector<std::string> labels = {"nut", "1",  "1½", "2",  "3",  "4",  "5",  "6",  "6½", "7",  "8", "8½",
                                           "9",   "10", "11", "12", "13", "13½", "14", "15", "15½", "16", "17"};
  const std::vector<int> semitones = {0, 2, 3, 4, 5, 7, 9, 10, 11, 12, 14, 15, 16, 17, 19, 21, 22, 23, 24, 26, 27, 28, 29};
  for (const double scale : {25.0, 28.5}) {
    const std::string text = (scale == 25 ? "25" : "28.5") + std::string("in");
    const auto request = std::get<WorkshopRequest>(RequestOf(Texts("d", "long", text, "1+,6+,8+,13+,15+")));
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
  const auto request = std::get<WorkshopRequest>(RequestOf(texts));
  const auto positions = FretPositionsOf(request);
  EXPECT_EQ(positions[2].label, "1+");
  EXPECT_EQ(positions[8].label, "6+");
  EXPECT_EQ(positions.size(), 13U);  // the same fret twice is one fret
  EXPECT_NE(JsonOf(testing::DesignFor(request)).find("\"label\": \"6+\""), std::string::npos);
  EXPECT_NE(TextOf(testing::DesignFor(request)).find("\n  6+ "), std::string::npos);
  RequestTexts modified = Texts("m", "short", "25in", std::nullopt);
  modified.labels = "plus";
  EXPECT_EQ(FretPositionsOf(std::get<WorkshopRequest>(RequestOf(modified)))[7].label, "6+");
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
  ASSERT_TRUE(std::holds_alternative<Refusal>(request));
  EXPECT_EQ(std::get<Refusal>(request).Message(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, AddedRefusalTest,
    ::testing::Values(RefusalCase{"HalfToneStep", "d", "2+", "--add: '2+': frets 2 and 3 are a semitone apart"},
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
  EXPECT_TRUE(std::holds_alternative<WorkshopRequest>(RequestOf(texts)));
  RequestTexts chromatic = Texts("c", "20", "25in", "6+");
  chromatic.divisions = "19";
  EXPECT_TRUE(std::holds_alternative<Refusal>(RequestOf(chromatic)));
}

}  // namespace
}  // namespace talvo
