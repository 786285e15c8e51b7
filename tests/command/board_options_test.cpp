// The board's options refused as the request is read, each naming its option: gauges
// that do not fit the spread or the strings, overhangs, markers (one past the last fret) and scales given wrong.
#include <gtest/gtest.h>

#include "command/request_options.h"
#include "support/board_refusal.h"

namespace talvo {
namespace {
namespace TALVO_TEST_FILE {

using testing::BoardRefusalCase;
using testing::Straight;

// Runs a table of board requests through RequestOf and compares each refusal's whole message with
// the expected one. A row starts from Straight() or Scale(), and nested With calls set one text at
// a time, so what differs from that base causes the refusal. The parameter carries the texts, the
// message and the name under which the row is reported.
class BoardOptionsRefusalTest : public ::testing::TestWithParam<BoardRefusalCase> {};

TEST_P(BoardOptionsRefusalTest, NamesTheOption) {
  const auto checked = RequestOf(GetParam().texts);
  // Stops the test here if the request is accepted, since the next line reads a refusal that would
  // not exist.
  ASSERT_FALSE(checked);
  EXPECT_EQ(checked.refusal().Message(), GetParam().message);
}

// In the first row fret 3 fits the 22 frets and 24 does not, so the message names the second
// marker. Six strings over 20 mm have five spaces of 4 mm, too little for 5 mm gauges. The last
// lambda turns each name into part of a test name, so names must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Board, BoardOptionsRefusalTest,
    ::testing::Values(
        BoardRefusalCase{"MarkerPastTheLastFret",
                         With(With(Straight(), &RequestTexts::frets, "22"), &BoardTexts::markers, "3,24:2"),
                         "--markers: fret 24 is not on this board, whose frets run to 22"},

        BoardRefusalCase{
            "NutNarrowerThanGauges",
            With(With(Straight(), &BoardTexts::gauges, "5mm,5mm,5mm,5mm,5mm,5mm"), &RequestTexts::stringSpread, "20mm"),
            "--string-spread: 20.00 mm between the outer strings leaves no gap between strings 6 and 5 of the gauges "
            "given"},
        BoardRefusalCase{"GaugesNotOneAString", With(Straight(), &BoardTexts::gauges, "0.046in,0.036in"),
                         "--gauges: gives 2 strings, not the 6 of the board: give one a string, bass to treble"},
        BoardRefusalCase{"ProportionalWithoutGauges", With(Straight(), &BoardTexts::spacing, "proportional"),
                         "--spacing: proportional spacing needs the strings' --gauges"},
        BoardRefusalCase{"ThreeOverhangs", With(Straight(), &BoardTexts::overhang, "1mm,2mm,3mm"),
                         "--overhang: '1mm,2mm,3mm': give one length, bass,treble, nut=A,end=B, or bass and treble at "
                         "the nut then at the end"},
        BoardRefusalCase{
            "MarkerWithThreeDots", With(Straight(), &BoardTexts::markers, "12:3"),
            "--markers: '12:3' is not a fret with its dots, such as 7 or 12:2 (or give guitar or dulcimer)"},
        BoardRefusalCase{"ScalesNotOneAString",
                         With(With(Scale(""), &BoardTexts::scales, "27in,25.5in"), &RequestTexts::strings, "6"),
                         "--scales: gives 2 strings, not the 6 of the board: give one a string, bass to treble"},
        BoardRefusalCase{
            "ScalesAndBassScale",
            With(With(Scale("25.5in"), &BoardTexts::scales, "27in,25.5in"), &RequestTexts::bassScale, "27in"),
            "--bass-scale: give --bass-scale or --scales, not both"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace TALVO_TEST_FILE
}  // namespace
}  // namespace talvo
