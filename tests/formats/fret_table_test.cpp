// The frets' table in CSV and JSON, read back as a user's tools read them, against the
// closed form: its columns in the order scripts rely on, each length in the request's unit
// and in millimetres.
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

Design DesignOfTexts(const RequestTexts& texts) { return testing::DesignFor(*(RequestOf(texts))); }

TEST(FretTableTest, ItsCsvHasTheColumnsInOrderAndTheClosedFormsFigures) {
  const Design design = DesignOfTexts(With(Scale("25.5in"), &RequestTexts::frets, "12"));
  const auto rows = testing::CsvRows(CsvOf(design, TableKind::Frets));
  ASSERT_EQ(rows.size(), 14U);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"fret", "label", "semitones", "from_bridge", "from_nut", "spacing",
                                               "from_bridge_mm", "from_nut_mm", "shown", "shown_value", "error_mm",
                                               "error_cents"}));
  EXPECT_EQ(rows[13], (std::vector<std::string>{"12", "12", "12", "12.75", "12.75", "0.758154453081", "323.85",
                                                "323.85", "12 3/4", "12.75", "0", "0"}));
  for (int k = 1; k <= 12; ++k) {
    const std::vector<std::string>& row = rows[static_cast<std::size_t>(k) + 1];
    const double fromNut = 25.5 * (1 - std::exp2(-k / 12.0));
    EXPECT_NEAR(std::stod(row[4]), fromNut, 1e-11) << k;
    EXPECT_NEAR(std::stod(row[3]), 25.5 - fromNut, 1e-11) << k;
    EXPECT_NEAR(std::stod(row[7]), fromNut * 25.4, 1e-9) << k;  // millimetres, whatever the unit
  }
  EXPECT_EQ(rows[2][8], "24 1/16");  // the screen's mark, to the 32nd of an inch
}

TEST(FretTableTest, ItsJsonGivesTheSameFiguresByName) {
  RequestTexts texts = With(Scale("650mm"), &RequestTexts::frets, "2");
  const auto json = nlohmann::json::parse(JsonOf(DesignOfTexts(texts)));
  const auto& fret = json.at("frets").at(2);
  EXPECT_EQ(fret.at("label"), "2");
  EXPECT_NEAR(fret.at("from_nut").get<double>(), 650 * (1 - std::exp2(-2 / 12.0)), 1e-9);
  EXPECT_EQ(fret.at("from_nut"), fret.at("from_nut_mm"));  // the request's unit is millimetres
  texts.units = "in";
  const auto inches = nlohmann::json::parse(JsonOf(DesignOfTexts(texts)));
  EXPECT_NEAR(inches.at("frets").at(2).at("from_nut").get<double>() * 25.4, fret.at("from_nut_mm").get<double>(), 1e-9);
}

}  // namespace TALVO_TEST_FILE
}  // namespace
}  // namespace talvo
