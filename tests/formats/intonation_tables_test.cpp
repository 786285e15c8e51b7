// The intonation's table of setbacks read back as a spreadsheet reads it: its columns in
// order, each setback in the request's unit (the same setback in inches and millimetres,
// 25.4 apart), no nut compensation unless asked for, and each string played closer to its
// notes after than before.
#include <gtest/gtest.h>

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

constexpr const char* kTwoStrings =
    "pitch,gauge,core,tension,modulus\nE2,0.053in,0.017in,28.0lbf,steel\nE4,0.012in,,23.3lbf,steel\n";

Design Compensated(const std::string& units) {
  RequestTexts texts = With(With(Scale("25.5in"), &RequestTexts::strings, "2"), &RequestTexts::units, units);
  texts.intonation.stringSet = "two.csv";
  texts.givenFiles.texts["two.csv"] = kTwoStrings;
  texts.givenFiles.readsTheDisk = false;
  return testing::DesignFor(*(RequestOf(texts)));
}

TEST(IntonationTablesTest, TheSetbacksAreInTheRequestsUnitInTheirColumns) {
  const auto inches = testing::CsvRows(CsvOf(Compensated("in"), TableKind::Compensation));
  const auto millimetres = testing::CsvRows(CsvOf(Compensated("mm"), TableKind::Compensation));
  ASSERT_EQ(inches.size(), 3U);
  ASSERT_EQ(millimetres.size(), 3U);
  EXPECT_EQ(inches[0], (std::vector<std::string>{"string", "pitch", "saddle_setback", "nut_compensation",
                                                 "rms_cents_before", "rms_cents_after"}));
  for (std::size_t i : {1U, 2U}) {
    EXPECT_EQ(inches[i][0] + " " + inches[i][1], i == 1 ? "2 E2" : "1 E4");
    EXPECT_NEAR(std::stod(millimetres[i][2]), std::stod(inches[i][2]) * 25.4, 1e-9) << i;
    EXPECT_GT(std::stod(inches[i][2]), 0) << i;
    EXPECT_EQ(inches[i][3], "0");
    EXPECT_LT(std::stod(inches[i][5]), std::stod(inches[i][4])) << i;
    EXPECT_EQ(inches[i][4], millimetres[i][4]);  // cents have no unit
  }
  EXPECT_GT(std::stod(inches[1][2]), std::stod(inches[2][2]));  // the wound bass sets back further
  const auto json = nlohmann::json::parse(JsonOf(Compensated("in")));
  EXPECT_EQ(json.at("compensation").at(0).at("pitch"), "E2");
  EXPECT_NEAR(json.at("compensation").at(0).at("saddle_setback").get<double>(), std::stod(inches[1][2]), 1e-11);
}

}  // namespace TALVO_TEST_FILE
}  // namespace
}  // namespace talvo
