// The designer's board view: each fret with its distances as the closed form puts them,
// each string of a fanned board on each fret, and the dimensions a maker checks first, in
// the request's unit.
#include "formats/board_view.h"

#include <gtest/gtest.h>

#include <cmath>

#include "command/request_options.h"
#include "measure/number_text.h"
#include "support/design_for.h"
#include "support/request_texts.h"

namespace talvo {
namespace {
namespace TALVO_TEST_FILE {

using Json = nlohmann::ordered_json;

// Builds the designer's JSON view from request texts by the full path: request, design, default
// template options, drawing, view. The tests then pick items by kind or dimensions by text and
// compare them with figures worked out from the scale. The texts must make a valid request, since
// its result is dereferenced unchecked.
Json ViewOf(const RequestTexts& texts) {
  const Design design = testing::DesignFor(*(RequestOf(texts)));
  const auto options = *(TemplateOptionsOf(TemplateTexts(), design));
  return BoardViewOf(design, BoardDrawingOf(design, options));
}

// Keeps the view's order, which lets the tests use a fret's number as its index, with the nut at
// 0.
std::vector<Json> OfKind(const Json& view, const std::string& kind) {
  std::vector<Json> items;
  for (const Json& item : view["items"]) {
    if (item["kind"] == kind) items.push_back(item);
  }
  return items;
}

std::vector<std::string> DimensionTexts(const Json& view) {
  std::vector<std::string> texts;
  for (const Json& dimension : view["dimensions"]) texts.push_back(dimension["text"]);
  return texts;
}

// Twelve frets and the nut make 13 items. Fret 7 lies 648 - 648 * 2^(-7/12) = 215.51 mm from the
// nut; the text is rounded to two decimals, but the point's x keeps the full value.
TEST(BoardViewTest, AStripsFretsStandWhereTheClosedFormPutsThem) {
  const Json view = ViewOf(With(Scale("648mm"), &RequestTexts::frets, "12"));
  const std::vector<Json> frets = OfKind(view, "fret");
  ASSERT_EQ(frets.size(), 13U);
  EXPECT_EQ(frets[0]["lines"][0], "the nut: 648.00 mm from the bridge");
  EXPECT_EQ(frets[12]["lines"][0], "fret 12: 324.00 mm from the nut, 324.00 mm from the bridge");
  const double seventh = 648 - 648 * std::exp2(-7.0 / 12);
  EXPECT_EQ(frets[7]["lines"][0], "fret 7: " + FixedNumber(seventh, 2) + " mm from the nut, " +
                                      FixedNumber(648 - seventh, 2) + " mm from the bridge");
  EXPECT_DOUBLE_EQ(frets[7]["points"][0][0].get<double>(), seventh);
  EXPECT_EQ(DimensionTexts(view), (std::vector<std::string>{"scale 648.00 mm", "strip 60.00 mm across"}));
}

TEST(BoardViewTest, AFannedBoardGivesEachStringsPointOnEachFret) {
  RequestTexts texts = With(With(Scale("25.5in"), &RequestTexts::bassScale, "27in"), &RequestTexts::strings, "7");
  texts = With(With(texts, &RequestTexts::perpendicular, "8"), &RequestTexts::nutWidth, "48mm");
  const Json view = ViewOf(texts);
  // Held by value, because the vector it comes from is gone after this line.
  const Json fret = OfKind(view, "fret")[12];
  ASSERT_EQ(fret["lines"].size(), 8U);
  EXPECT_EQ(
      fret["lines"][1].get<std::string>().rfind("string 7: 13.5000 in from its nut, 13.5000 in from its bridge", 0),
      0U);
  EXPECT_EQ(fret["lines"][7], "string 1: 12.7500 in from its nut, 12.7500 in from its bridge");
  EXPECT_EQ(OfKind(view, "string").size(), 7U);
  const std::vector<std::string> dimensions = DimensionTexts(view);
  ASSERT_EQ(dimensions.size(), 5U);
  // Given as 48 mm but shown in the request's inches, 1.8898.
  EXPECT_EQ(dimensions[0], "nut width " + FixedNumber(48 / 25.4, 4) + " in");
  EXPECT_EQ(dimensions[2], "bass scale 27.0000 in");
  EXPECT_EQ(dimensions[3], "treble scale 25.5000 in");
}

// A double marker is one item with two points, not two items.
TEST(BoardViewTest, MarkersAreNamedWithTheirFret) {
  const Json view = ViewOf(With(With(Scale("650mm"), &RequestTexts::strings, "6"), &BoardTexts::markers, "12:2"));
  const std::vector<Json> markers = OfKind(view, "marker");
  ASSERT_EQ(markers.size(), 1U);
  EXPECT_EQ(markers[0]["points"].size(), 2U);
  EXPECT_EQ(markers[0]["lines"][0].get<std::string>().rfind("double marker at fret 12: ", 0), 0U);
}

}  // namespace TALVO_TEST_FILE
}  // namespace
}  // namespace talvo
