// The places of the table's lines and the header.
#include "layout/table_layout.h"

#include "layout/fret_table.h"

#include <gtest/gtest.h>

#include "support/screen_picture.h"
#include "support/scripted_console.h"

namespace talvo {
namespace {
namespace TALVO_TEST_FILE {

TEST(TableLayoutTest, RowPlaces) {
  const std::vector<std::pair<int, ScreenPlace>> places = {{0, {2, 15}},   {1, {3, 16}},  {9, {11, 16}}, {10, {12, 15}},
                                                           {20, {22, 15}}, {21, {3, 45}}, {40, {22, 45}}};
  for (const auto& [counter, place] : places) EXPECT_EQ(RowPlace(counter), place) << counter;
}

TEST(TableLayoutTest, HeaderClearsAndShowsTheNameAndScaleInCyan) {
  testing::ScriptedConsole scripted;
  scripted.console.PrintText("left over");
  const FretRequest request{Configuration::ModifiedDiatonic, 12, 650, MeasureUnit::Millimetres};
  PrintTableHeader(scripted.console, "MODIFIED DIATONIC", FretRowsOf(request).front());
  const ScreenModel& screen = scripted.Screen();
  EXPECT_EQ(testing::Picture(screen, 1, 3), (std::vector<std::string>{std::string(14, ' ') + "MODIFIED DIATONIC",
                                                                      std::string(14, ' ') + " LEN... 650", ""}));
  EXPECT_TRUE(testing::AllInColour(screen, 1, 1, 80, 3));
  EXPECT_TRUE(testing::AllInColour(screen, 2, 1, 80, 3));
}

}  // namespace TALVO_TEST_FILE
}  // namespace
}  // namespace talvo
