// A measured board's file: each bad one refused on its line, with what is wrong.
#include "frets/measured_board.h"

#include <gtest/gtest.h>

namespace talvo {
namespace {
namespace TALVO_TEST_FILE {

TEST(MeasuredBoardTest, EachBadFileIsRefusedOnItsLine) {
  struct Case {
    const char* text;
    // Zero stands for a fault that no single line carries, such as a file or a string with fewer
    // than three frets.
    int line;
    const char* why;
  };
  const Case cases[] = {
      {"fret,from_nut\n1,36mm\n2,70mm\n250,80mm\n", 4, "'250' is not a fret: give 1 to 240"},
      {"fret,from_nut\n1,36mm\n2,abc\n3,100mm\n", 3,
       "'abc' is not a length: give 36.35mm, 1.431in, or a number with a unit column or --units"},
      {"fret,from_nut\n1,36mm\n2,70mm\n2,71mm\n3,100mm\n", 4, "fret 2 is given twice, first on line 3"},
      {"fret,from_nut\n1,36mm\n2,70mm\n", 0, "a check needs three frets or more; the file has 2"},
      {"fret,distance\n1,36mm\n", 1,
       "the header's 'distance' is no column of a measured board: fret, from_nut, from_bridge, gap, string or unit"},
      {"string,fret,from_nut\n19,1,36mm\n", 2, "'19' is not a string: give 1 to 18"},
      {"string,fret,from_nut\n1,1,36mm\n1,2,70mm\n1,3,100mm\n2,1,36mm\n2,2,70mm\n", 0,
       "string 2: a check needs three frets or more; it has 2"},
      {"string,fret,from_nut\n1,1,36mm\n2,1,36mm\n1,1,37mm\n", 4, "string 1: fret 1 is given twice, first on line 2"},
      {"fret,from_nut,gap\n", 1,
       "the header has two distance columns or one twice: give fret and one of from_nut, from_bridge or gap"},
      {"fret,from_nut\n1,36\n", 2, "'36' has no unit: give 36.35mm or 1.431in, a unit column, or --units"},
      {"fret,from_nut\n1,36mm\n2,30mm\n3,100mm\n", 3, "fret 2 is not past fret 1: it is not farther from the nut"},
      {"fret,from_nut\n1\n", 2, "the row has 1 fields, fewer than the header's columns"},
      {"fret,from_nut\n1,1e-300mm\n", 2, "'1e-300mm' is not a distance from 0.1 mm to 10 m"},
      {"fret,gap\n1,20000mm\n", 2, "'20000mm' is not a distance from 0.1 mm to 10 m"},
      {"fret,gap\n1,1e308mm\n", 2, "'1e308mm' is not a length such as 0.6mm or 0.023in"},
  };
  for (const Case& c : cases) {
    // No unit is passed in, so the bare 36 has nothing to fall back on.
    const auto read = ReadMeasuredBoard(c.text, std::nullopt);
    ASSERT_FALSE(read) << c.text;
    EXPECT_EQ(read.refusal().line, c.line) << c.text;
    EXPECT_EQ(read.refusal().why, c.why) << c.text;
  }
}

}  // namespace TALVO_TEST_FILE
}  // namespace
}  // namespace talvo
