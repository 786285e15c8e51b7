// A board read whole but refused once its frets are known, each refusal naming its
// option: no width at the nut, an end past the bridge or on
// a fret it has not, frets left off the board, slots that stop short of nothing.
#include "frets/design.h"

#include <gtest/gtest.h>

#include "command/request_options.h"
#include "support/board_refusal.h"
#include "support/design_for.h"

namespace talvo {
namespace {
namespace TALVO_TEST_FILE {

using testing::BoardRefusalCase;
using testing::Straight;

class DesignRefusalTest : public ::testing::TestWithParam<BoardRefusalCase> {};

TEST_P(DesignRefusalTest, NamesTheOption) {
  const auto checked = RequestOf(GetParam().texts);
  ASSERT_TRUE(checked) << checked.refusal().Message();
  EXPECT_EQ(testing::DesignVerdict(*checked), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Board, DesignRefusalTest,
    ::testing::Values(BoardRefusalCase{"NegativeBoard", With(Straight(), &BoardTexts::overhang, "-20mm"),
                                       "--overhang: leaves the board no width at the nut"},
                      BoardRefusalCase{"EndPastTheBridge", With(Straight(), &BoardTexts::boardEnd, "200mm"),
                                       "--board-end: the board would end at the bridge or past it, on string 6"},
                      BoardRefusalCase{"EndOnAMissingFret", With(Straight(), &BoardTexts::boardEnd, "fret 30"),
                                       "--board-end: fret 30 is not on this board"},
                      BoardRefusalCase{
                          "FretsPastTheEnd", With(Straight(), &BoardTexts::boardEnd, "fret 20"),
                          "--board-end: at fret 20 leaves frets 21 to 24 off the board: give --frets 20 too"},
                      BoardRefusalCase{"SlotStopPastTheMiddle", With(Straight(), &BoardTexts::slotStop, "20mm"),
                                       "--slot-stop: leaves no slot at fret 1, 36.90 mm across"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace TALVO_TEST_FILE
}  // namespace
}  // namespace talvo
