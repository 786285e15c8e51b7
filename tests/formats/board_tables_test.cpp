// A board's own tables, its strings and its markers, read back as a user's tools read them,
// against figures worked out by hand: six strings 36 mm apart at the nut and 52 mm at the
// bridge, 3 mm from a 1 mm string's edge to the board's.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "command/request_options.h"
#include "formats/table_formats.h"
#include "support/csv_reader.h"
#include "support/design_for.h"
#include "support/request_texts.h"

namespace talvo {
namespace {
namespace TALVO_TEST_FILE {

Design Board(const std::string& markers) {
  RequestTexts texts = With(With(Scale("650mm"), &RequestTexts::strings, "6"), &RequestTexts::frets, "12");
  if (!markers.empty()) texts.board.markers = markers;
  return testing::DesignFor(*(RequestOf(texts)));
}

TEST(BoardTablesTest, TheStringsTableGivesEachNutSlotAndBridgePoint) {
  const auto rows = testing::CsvRows(CsvOf(Board(""), TableKind::Strings));
  ASSERT_EQ(rows.size(), 7U);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"string", "gauge", "scale", "nut_from_bass_edge", "nut_from_centre",
                                               "nut_x", "bridge_x", "bridge_from_centre"}));
  EXPECT_EQ(rows[1], (std::vector<std::string>{"6", "", "650", "3.5", "-18", "0", "650", "-26"}));
  EXPECT_EQ(rows[6], (std::vector<std::string>{"1", "", "650", "39.5", "18", "0", "650", "26"}));
  for (std::size_t i = 1; i < rows.size(); ++i) {
    EXPECT_NEAR(std::stod(rows[i][4]), -18 + 7.2 * static_cast<double>(i - 1), 1e-9) << i;
    EXPECT_NEAR(std::stod(rows[i][7]), -26 + 10.4 * static_cast<double>(i - 1), 1e-9) << i;
  }
}

TEST(BoardTablesTest, ADoubleMarkerHasTwoFaceDotsMidwayToTheFretBefore) {
  const Design design = Board("12:2");
  const auto rows = testing::CsvRows(CsvOf(design, TableKind::Markers));
  ASSERT_EQ(rows.size(), 5U);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"fret", "dot", "x", "y"}));
  const double midway = 650 - 650 * (std::exp2(-11 / 12.0) + std::exp2(-1.0)) / 2;
  for (std::size_t i : {1U, 2U}) {
    EXPECT_EQ(rows[i][0] + " " + rows[i][1], "12 face");
    EXPECT_NEAR(std::stod(rows[i][2]), midway, 1e-9);
  }
  EXPECT_NEAR(std::stod(rows[1][3]), -std::stod(rows[2][3]), 1e-12);  // either side of the centre line
  const auto json = nlohmann::json::parse(JsonOf(design));
  EXPECT_NEAR(json.at("markers").at(0).at("dots").at(0).at("x").get<double>(), midway, 1e-9);
  EXPECT_EQ(json.at("board").at("nut_width_mm"), 43);  // 36 mm spread, 3.5 mm either side
}

}  // namespace TALVO_TEST_FILE
}  // namespace
}  // namespace talvo
