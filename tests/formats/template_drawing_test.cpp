// The template as values: the strip's outline, a centre line and a slot for every fret at
// its place, every fret labelled once outside the strip and numbered once inside it.
#include "formats/template_drawing.h"

#include <gtest/gtest.h>

#include "support/design_for.h"

#include <algorithm>
#include <cmath>

#include "command/request_options.h"
#include "support/request_texts.h"

namespace talvo {
namespace {
namespace TALVO_TEST_FILE {

struct Template {
  WorkshopRequest request;
  std::vector<FretPosition> positions;
  BoardDrawing drawing;
};

Template TemplateOf(const RequestTexts& texts, const std::string& kerf) {
  const auto request = *(RequestOf(texts));
  const Design design = testing::DesignFor(request);
  TemplateTexts drawingTexts;
  drawingTexts.kerf = kerf;
  const auto options = *(TemplateOptionsOf(drawingTexts, design));
  return {request, design.positions, BoardDrawingOf(design, options)};
}

std::size_t CountOn(const BoardDrawing& drawing, Layer layer) {
  return static_cast<std::size_t>(std::count_if(drawing.lines.begin(), drawing.lines.end(),
                                                [layer](const BoardLine& line) { return line.layer == layer; }));
}

TEST(TemplateDrawingTest, AStraightStripHasItsEndsEveryFretAndItsSlot) {
  const Template board = TemplateOf(With(Scale("648mm"), &RequestTexts::frets, "22"), "0.6mm");
  const BoardDrawing& drawing = board.drawing;
  // The edges, the nut and the bridge as one closed outline; the centre line down its middle.
  const std::vector<BoardPoint> corners{{0, 0}, {648, 0}, {648, 60}, {0, 60}};
  ASSERT_EQ(drawing.outline.size(), corners.size());
  for (std::size_t i = 0; i < corners.size(); ++i) {
    EXPECT_NEAR(drawing.outline[i].x, corners[i].x, 1e-9);
    EXPECT_NEAR(drawing.outline[i].y, corners[i].y, 1e-9);
  }
  EXPECT_EQ(CountOn(drawing, Layer::Centre), 1U);
  ASSERT_EQ(CountOn(drawing, Layer::Frets), 22U);
  ASSERT_EQ(drawing.slots.size(), 22U);
  std::size_t fret = 1;
  for (const BoardLine& line : drawing.lines) {
    if (line.layer != Layer::Frets) continue;
    EXPECT_NEAR(line.x1, 648 - 648 * std::exp2(-static_cast<double>(fret) / 12), 1e-9) << fret;
    EXPECT_EQ(std::make_pair(line.y1, line.y2), std::make_pair(0.0, 60.0));
    const BoardSlot& slot = drawing.slots[fret - 1];
    EXPECT_NEAR(slot.corners[2].x - slot.corners[1].x, 0.6, 1e-12);
    EXPECT_NEAR((slot.corners[1].x + slot.corners[2].x) / 2, line.x1, 1e-12);
    ++fret;
  }
  // Outside: the nut, each fret, the bridge; inside: each fret's number again.
  const auto outside =
      std::count_if(drawing.labels.begin(), drawing.labels.end(), [](const BoardText& t) { return t.y > 60; });
  const auto inside =
      std::count_if(drawing.labels.begin(), drawing.labels.end(), [](const BoardText& t) { return t.y < 60; });
  EXPECT_EQ(outside, 24);
  EXPECT_EQ(inside, 22);
  EXPECT_EQ(drawing.labels.front().text, "nut   bridge 648.00 mm");
  EXPECT_EQ(drawing.titleBlock.back(), "strip 60 mm across, kerf 0.6 mm");
}

TEST(TemplateDrawingTest, CrowdedFretsKeepTheirDistancesMovedAlongWithALeaderToTheirSlot) {
  const Template board = TemplateOf(With(Scale("13in"), &RequestTexts::frets, "40"), "0.2mm");
  std::vector<const BoardText*> outside;
  for (const BoardText& label : board.drawing.labels) {
    if (label.y * 25.4 > 62) outside.push_back(&label);
  }
  ASSERT_EQ(outside.size(), 42U);  // the nut, 40 frets, the bridge: one column, every label whole
  for (std::size_t fret = 1; fret <= 40; ++fret) {
    const BoardText& label = *outside[fret];
    EXPECT_EQ(label.text.rfind(std::to_string(fret) + "   nut ", 0), 0U) << label.text;
    EXPECT_EQ(label.y, outside[0]->y);
    EXPECT_GE((label.x - outside[fret - 1]->x) * 25.4, 2.5) << label.text;  // no overlap along the board
    // Where it was moved, a leader runs from its slot's end at the edge (13 (1 - 2^(-n/12)) in) to it.
    const double slot = 13 * (1 - std::exp2(-static_cast<double>(fret) / 12)), shift = 1.25 / 25.4;
    if (label.x - shift - slot < 0.1 / 25.4) continue;
    const bool led = std::any_of(board.drawing.lines.begin(), board.drawing.lines.end(), [&](const BoardLine& line) {
      return line.layer == Layer::Labels && std::abs(line.x1 - slot) < 1e-9 &&
             std::abs(line.x2 - (label.x - shift)) < 1e-9;
    });
    EXPECT_TRUE(led) << label.text;
  }
  EXPECT_GT(std::count_if(board.drawing.lines.begin(), board.drawing.lines.end(),
                          [](const BoardLine& l) { return l.layer == Layer::Labels; }),
            5);
}

}  // namespace TALVO_TEST_FILE
}  // namespace
}  // namespace talvo
