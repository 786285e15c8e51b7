// Fret wire by its data sheet: figures with their units, each row's source required, and
// each fault named with its line.
#include "frets/fret_wire.h"

#include <gtest/gtest.h>

namespace talvo {
namespace {
namespace TALVO_TEST_FILE {

constexpr const char* kHeader = "name,crown_width,crown_height,tang_width,tang_depth,source\n";

TEST(FretWireTest, FiguresReadWithTheirUnitsAndTheirSource) {
  const auto wires =
      ReadFretWires(std::string(kHeader) + "# a comment\nmedium,0.080in,0.043in,0.020in,0.060in,sheet\n");
  ASSERT_TRUE(wires) << wires.refusal().why;
  ASSERT_EQ(wires->size(), 1U);
  // Inches are turned into millimetres at 25.4 each: 0.080 in is 2.032 mm.
  EXPECT_NEAR((*wires)[0].crownWidth.Mm(), 2.032, 1e-12);
  EXPECT_NEAR((*wires)[0].tangWidth.Mm(), 0.508, 1e-12);
  EXPECT_NEAR((*wires)[0].tangDepth.Mm(), 1.524, 1e-12);
  EXPECT_EQ((*wires)[0].source, "sheet");
  EXPECT_TRUE(WireNamed(*wires, "medium"));
  // The refusal lists the names the file does have, here just one.
  EXPECT_EQ(WireNamed(*wires, "jumbo").refusal().why, "'jumbo' is not a wire of the file: medium");
}

struct BadWireCase {
  const char* name;
  const char* rows;
  int line;
  const char* why;
};

class BadWireTest : public ::testing::TestWithParam<BadWireCase> {};

TEST_P(BadWireTest, NamesTheLineAndTheFault) {
  const auto wires = ReadFretWires(std::string(kHeader) + GetParam().rows);
  ASSERT_FALSE(wires);
  EXPECT_EQ(wires.refusal().line, GetParam().line);
  EXPECT_EQ(wires.refusal().why, GetParam().why);
}

// A comma at the end of the row makes a sixth field that is empty, so the source is what is
// missing; without that comma the row has five fields and the count is refused instead. A tang
// equal to the crown is refused too, not only a wider one. A repeated wire is reported at its
// second row.
INSTANTIATE_TEST_SUITE_P(
    Faults, BadWireTest,
    ::testing::Values(BadWireCase{"NoSource", "medium,2mm,1mm,0.5mm,1.5mm,\n", 2,
                                  "the source is missing: name the data sheet the figures come from"},
                      BadWireCase{"NoUnit", "medium,2,1mm,0.5mm,1.5mm,sheet\n", 2,
                                  "the crown width '2' has no unit: give 2mm or 2in"},
                      BadWireCase{"TangAsWideAsTheCrown", "medium,1mm,1mm,1mm,1.5mm,sheet\n", 2,
                                  "the tang is not narrower than the crown"},
                      BadWireCase{"Twice", "medium,2mm,1mm,0.5mm,1.5mm,sheet\nmedium,2mm,1mm,0.5mm,1.5mm,sheet\n", 3,
                                  "the wire 'medium' is given twice"},
                      BadWireCase{
                          "FiveFields", "medium,2mm,1mm,0.5mm,1.5mm\n", 2,
                          "has 5 fields, not the 6 of name,crown_width,crown_height,tang_width,tang_depth,source"},
                      BadWireCase{"NoWire", "", 0, "the file has no wire"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace TALVO_TEST_FILE
}  // namespace
}  // namespace talvo
