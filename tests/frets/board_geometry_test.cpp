// The plane's points and distances against figures worked by hand.
#include "frets/board_geometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace talvo {
namespace {
namespace TALVO_TEST_FILE {

TEST(BoardGeometryTest, DistancesFromPointsLinesAndSegments) {
  EXPECT_DOUBLE_EQ(Distance(BoardPoint{1, 1}, BoardPoint{4, 5}), 5);
  const BoardPoint between = Between(BoardPoint{0, 0}, BoardPoint{10, -4}, 0.25);
  EXPECT_DOUBLE_EQ(between.x, 2.5);
  EXPECT_DOUBLE_EQ(between.y, -1);
  // (3,-4) stands square to the line through (0,0) and (4,3), at the origin.
  EXPECT_DOUBLE_EQ(DistanceFromLine(BoardPoint{3, -4}, BoardPoint{0, 0}, BoardPoint{4, 3}), 5);
  // Past the segment's end the nearest point is the end, not the line's foot.
  EXPECT_DOUBLE_EQ(DistanceFromSegment(BoardPoint{13, 4}, BoardPoint{0, 0}, BoardPoint{10, 0}), 5);
  EXPECT_DOUBLE_EQ(DistanceFromSegment(BoardPoint{5, 2}, BoardPoint{0, 0}, BoardPoint{10, 0}), 2);
}

TEST(BoardGeometryTest, APathIsCutBackAlongItselfAcrossItsJoints) {
  // An L: 10 along x, then 10 along y; 20 long.
  const std::vector<BoardPoint> path = {{0, 0}, {10, 0}, {10, 10}};
  EXPECT_DOUBLE_EQ(PathLength(path), 20);
  const std::vector<BoardPoint> cut = Trimmed(path, 12, 3);  // the start's cut passes the joint
  ASSERT_EQ(cut.size(), 2U);
  EXPECT_DOUBLE_EQ(cut[0].x, 10);
  EXPECT_DOUBLE_EQ(cut[0].y, 2);
  EXPECT_DOUBLE_EQ(cut[1].x, 10);
  EXPECT_DOUBLE_EQ(cut[1].y, 7);
  const std::vector<BoardPoint> kept = Trimmed(path, 1, 1);
  ASSERT_EQ(kept.size(), 3U);
  EXPECT_DOUBLE_EQ(kept[0].x, 1);
  EXPECT_DOUBLE_EQ(kept[2].y, 9);
  EXPECT_DOUBLE_EQ(PathLength(kept), 18);
}

}  // namespace TALVO_TEST_FILE
}  // namespace
}  // namespace talvo
