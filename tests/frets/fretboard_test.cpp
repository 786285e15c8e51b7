// The whole board against its closed forms: the taper of every overhang, the strings'
// spacing, the nut slots, each string's own scale, slots that stop short, a zero fret, the
// board's end and the markers.
#include "frets/fretboard.h"

#include <gtest/gtest.h>

#include "support/design_for.h"

#include <cmath>

#include "command/request_options.h"
#include "support/board_refusal.h"

namespace talvo {
namespace {
namespace TALVO_TEST_FILE {

struct Board {
  WorkshopRequest request;
  std::vector<FretPosition> positions;
  Fretboard board;
};

Board BoardOf(const RequestTexts& texts) {
  const auto checked = RequestOf(texts);
  if (!checked) ADD_FAILURE() << checked.refusal().Message();
  const WorkshopRequest request = *checked;
  const Design design = testing::DesignFor(request);
  return {request, design.positions, design.board.value_or(Fretboard{})};
}

// A 648 mm straight board, six strings 36 mm apart at the nut and 52 mm at the bridge.
// No margin beyond the outer strings unless a case gives one: the closed forms are the strings'.
using testing::Straight;

double FretX(int fret) { return 648 - 648 * std::exp2(-fret / 12.0); }

struct TaperCase {
  const char* name;
  const char* overhang;
  const char* end;
  const char* frets;  // a board that ends on a fret has no frets past it
  // The margins beyond the outer strings at the nut and at the end: bass, treble.
  double bassNut, trebleNut, bassEnd, trebleEnd;
  double endX;
};

class TaperTest : public ::testing::TestWithParam<TaperCase> {};

// The outer strings run from 18 mm either side of the centre at the nut to 26 mm at the
// bridge; each edge is the string's line moved out by a margin that runs linearly from
// its nut value to its end value.
TEST_P(TaperTest, EveryFretsEndsLieOnTheLinearlyTaperedEdges) {
  const TaperCase& taper = GetParam();
  const RequestTexts texts =
      With(With(Straight(), &BoardTexts::overhang, taper.overhang), &BoardTexts::boardEnd, taper.end);
  const Board board = BoardOf(With(texts, &RequestTexts::frets, taper.frets));
  const auto edgeAt = [&](double x, double nutMargin, double endMargin) {
    return 18 + 8 * x / 648 + nutMargin + (endMargin - nutMargin) * x / taper.endX;
  };
  for (const BoardFret& fret : board.board.frets) {
    const double x = FretX(fret.fret);
    EXPECT_NEAR(fret.line.bassEnd.x, x, 1e-9);
    EXPECT_NEAR(fret.line.trebleEnd.x, x, 1e-9);
    EXPECT_NEAR(fret.line.bassEnd.y, -edgeAt(x, taper.bassNut, taper.bassEnd), 1e-9) << fret.label;
    EXPECT_NEAR(fret.line.trebleEnd.y, edgeAt(x, taper.trebleNut, taper.trebleEnd), 1e-9) << fret.label;
    EXPECT_NEAR(fret.width, edgeAt(x, taper.bassNut, taper.bassEnd) + edgeAt(x, taper.trebleNut, taper.trebleEnd),
                1e-9);
  }
  EXPECT_NEAR(board.board.end.bassEnd.x, taper.endX, 1e-9);
  ASSERT_EQ(board.board.outline.size(), 4U);
  EXPECT_NEAR(board.board.outline[1].y, -edgeAt(taper.endX, taper.bassNut, taper.bassEnd), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Overhangs, TaperTest,
                         ::testing::Values(TaperCase{"OneValue", "3mm", "bridge", "24", 3, 3, 3, 3, 648},
                                           TaperCase{"BassAndTreble", "4mm,3mm", "bridge", "24", 4, 3, 4, 3, 648},
                                           TaperCase{"NutAndEnd", "nut=3mm,end=5mm", "10mm", "24", 3, 3, 5, 5,
                                                     486 + 10},
                                           TaperCase{"FourValues", "4mm,3mm,6mm,5mm", "fret 20", "20", 4, 3, 6, 5,
                                                     648 - 648 * 0.31498026247371826},
                                           TaperCase{"NoneAtFretTwelve", "0mm", "at fret 12", "12", 0, 0, 0, 0, 324}),
                         [](const auto& test) { return std::string(test.param.name); });

// A light set's gauges, 0.046 to 0.010 in: with proportional spacing the gaps between the
// strings' edges are equal; with equal spacing, the gaps between their centres.
TEST(StringSpacingTest, ProportionalKeepsTheEdgesEquallyApartAndEqualTheCentres) {
  const std::vector<double> gauges{0.046 * 25.4, 0.036 * 25.4, 0.026 * 25.4, 0.017 * 25.4, 0.013 * 25.4, 0.010 * 25.4};
  const RequestTexts given = With(Straight(), &BoardTexts::gauges, "0.046in,0.036in,0.026in,0.017in,0.013in,0.010in");
  const Board proportional = BoardOf(With(given, &BoardTexts::spacing, "proportional"));
  const Board equal = BoardOf(given);
  // (36 mm - the halves of the gauges between the outer centres) / 5.
  const double gap = (36 - (0.046 + 0.010) / 2 * 25.4 - (0.036 + 0.026 + 0.017 + 0.013) * 25.4) / 5;
  const std::vector<BoardPoint>& nut = proportional.board.nut.onStrings;
  EXPECT_NEAR(nut.front().y, -18, 1e-12);
  EXPECT_NEAR(nut.back().y, 18, 1e-12);
  for (std::size_t i = 1; i < nut.size(); ++i) {
    EXPECT_NEAR(nut[i].y - nut[i - 1].y - (gauges[i - 1] + gauges[i]) / 2, gap, 1e-12) << i;
    EXPECT_NEAR(equal.board.nut.onStrings[i].y - equal.board.nut.onStrings[i - 1].y, 7.2, 1e-12) << i;
    EXPECT_NEAR(equal.board.strings.bridge[i].y - equal.board.strings.bridge[i - 1].y, 10.4, 1e-12) << i;
  }
  EXPECT_NEAR(nut[1].y, -18 + gap + (0.046 + 0.036) / 2 * 25.4, 1e-12);
}

TEST(NutSlotTest, EachSlotFromTheNutsBassEndAndFromTheCentreLine) {
  const Board board = BoardOf(With(Straight(), &BoardTexts::overhang, "4mm,3mm"));
  ASSERT_EQ(board.board.nutSlots.size(), 6U);
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(board.board.nutSlots[i].string, static_cast<int>(6 - i));  // as players number them, the bass 6
    EXPECT_NEAR(board.board.nutSlots[i].fromCentre, -18 + 7.2 * static_cast<double>(i), 1e-12);
    EXPECT_NEAR(board.board.nutSlots[i].fromBassEdge, 4 + 7.2 * static_cast<double>(i), 1e-12);
  }
}

// Each string its own scale: every fret point on its own string, scale / 2^(k/12) from its
// bridge, and the nut's points (the perpendicular fret) at one x.
TEST(PerStringScaleTest, EveryFretPointIsAtItsOwnStringsPlace) {
  const std::vector<double> scales{660, 652, 648, 641, 636, 628};
  const Board board = BoardOf(With(Scale(""), &BoardTexts::scales, "660mm,652mm,648mm,641mm,636mm,628mm"));
  EXPECT_EQ(board.request.scale.value, 628);
  ASSERT_EQ(board.board.strings.scales, scales);
  for (const BoardFret& fret : board.board.frets) {
    for (std::size_t i = 0; i < scales.size(); ++i) {
      const BoardPoint point = fret.line.onStrings[i], bridge = board.board.strings.bridge[i],
                       nut = board.board.strings.nut[i];
      EXPECT_NEAR(std::hypot(point.x - bridge.x, point.y - bridge.y), scales[i] * std::exp2(-fret.fret / 12.0), 1e-9);
      const double across = (point.x - nut.x) * (bridge.y - nut.y) - (point.y - nut.y) * (bridge.x - nut.x);
      EXPECT_NEAR(across, 0, 1e-6);
    }
  }
  for (const BoardPoint nut : board.board.nut.onStrings) EXPECT_NEAR(nut.x, 0, 1e-12);
}

TEST(SlotStopTest, SlotsStopShortOfBothEdgesAlongTheFret) {
  const Board board =
      BoardOf(With(With(Scale("25.5in"), &RequestTexts::bassScale, "27in"), &BoardTexts::slotStop, "2mm"));
  for (std::size_t i = 1; i < board.board.frets.size(); ++i) {
    const BoardFret& fret = board.board.frets[i];
    const double length =
        std::hypot(fret.line.trebleEnd.x - fret.line.bassEnd.x, fret.line.trebleEnd.y - fret.line.bassEnd.y);
    const double stop = 2 / 25.4;
    ASSERT_EQ(fret.slots.size(), 1U);
    const BoardPoint bassSlotEnd = fret.slots[0].path.front(), trebleSlotEnd = fret.slots[0].path.back();
    EXPECT_NEAR(std::hypot(bassSlotEnd.x - fret.line.bassEnd.x, bassSlotEnd.y - fret.line.bassEnd.y), stop, 1e-12);
    EXPECT_NEAR(std::hypot(trebleSlotEnd.x - fret.line.trebleEnd.x, trebleSlotEnd.y - fret.line.trebleEnd.y), stop,
                1e-12);
    EXPECT_NEAR(fret.slotLength, length - 2 * stop, 1e-12);
  }
}

TEST(ZeroFretTest, TheNutStandsItsSetBackBehindTheZeroFret) {
  const Board board = BoardOf(With(With(Straight(), &BoardTexts::zeroFret, "5mm"), &BoardTexts::overhang, "3mm"));
  EXPECT_NEAR(board.board.frets[0].line.bassEnd.x, 0, 1e-12);
  EXPECT_NEAR(board.board.nut.bassEnd.x, -5, 1e-12);
  EXPECT_NEAR(board.board.nut.trebleEnd.y - board.board.nut.bassEnd.y, 42 - 16 * 5 / 648.0, 1e-12);
}

TEST(MarkerTest, TheGuitarsAndTheDulcimersPatterns) {
  const auto frets = [](const std::vector<MarkerPlace>& places) {
    std::vector<std::pair<int, bool>> list;
    for (const MarkerPlace& place : places) list.emplace_back(place.fret, place.isDouble);
    return list;
  };
  using List = std::vector<std::pair<int, bool>>;
  EXPECT_EQ(frets(GuitarMarkers(24)), (List{{3, false},
                                            {5, false},
                                            {7, false},
                                            {9, false},
                                            {12, true},
                                            {15, false},
                                            {17, false},
                                            {19, false},
                                            {21, false},
                                            {24, true}}));
  EXPECT_EQ(frets(DulcimerMarkers(17)),
            (List{{3, false}, {5, false}, {7, false}, {10, false}, {12, true}, {14, false}, {17, false}}));
}

// A single midway between its fret and the one before, across the middle of the board; a
// double at a quarter and three quarters of the width there; side dots on the bass edge.
TEST(MarkerTest, MarkersStandMidwayInTheirFretSpace) {
  const Board board = BoardOf(With(With(Straight(), &BoardTexts::markers, "7,12:2"), &BoardTexts::overhang, "3mm"));
  ASSERT_EQ(board.board.markers.size(), 2U);
  const BoardMarker& seven = board.board.markers[0];
  const double x7 = (FretX(6) + FretX(7)) / 2, x12 = (FretX(11) + FretX(12)) / 2;
  ASSERT_EQ(seven.dots.size(), 1U);
  EXPECT_NEAR(seven.dots[0].x, x7, 1e-9);
  EXPECT_NEAR(seven.dots[0].y, 0, 1e-9);
  EXPECT_NEAR(seven.sideDots[0].y, -(21 + 8 * x7 / 648), 1e-9);
  const BoardMarker& twelve = board.board.markers[1];
  const double half = 21 + 8 * x12 / 648;
  ASSERT_EQ(twelve.dots.size(), 2U);
  EXPECT_NEAR(twelve.dots[0].x, x12, 1e-9);
  EXPECT_NEAR(twelve.dots[0].y, -half / 2, 1e-9);
  EXPECT_NEAR(twelve.dots[1].y, half / 2, 1e-9);
  EXPECT_EQ(twelve.sideDots.size(), 2U);
}

// On a fanned board the marker follows the fan: the mean of its two frets' four ends.
TEST(MarkerTest, OnAFannedBoardTheMarkerFollowsTheFan) {
  const Board board = BoardOf(With(With(Scale("25.5in"), &RequestTexts::bassScale, "27in"), &BoardTexts::markers, "5"));
  const BoardFret& four = board.board.frets[4];
  const BoardFret& five = board.board.frets[5];
  const BoardPoint dot = board.board.markers.at(0).dots.at(0);
  EXPECT_NEAR(dot.x, (four.line.bassEnd.x + four.line.trebleEnd.x + five.line.bassEnd.x + five.line.trebleEnd.x) / 4,
              1e-12);
  EXPECT_NEAR(dot.y, (four.line.bassEnd.y + four.line.trebleEnd.y + five.line.bassEnd.y + five.line.trebleEnd.y) / 4,
              1e-12);
}

}  // namespace TALVO_TEST_FILE
}  // namespace
}  // namespace talvo
