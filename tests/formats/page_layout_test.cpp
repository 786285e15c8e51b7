// The tiles a template is cut into: they cover the board, overlap by at least the join,
// and put every cut line 3 mm or more from every line across a straight board, and never
// nearer a fanned board's slanted frets than a full page's cut would stand.
#include <gtest/gtest.h>

#include "support/design_for.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "command/request_options.h"
#include "formats/page_layout.h"

namespace talvo {
namespace {
namespace TALVO_TEST_FILE {

struct Board {
  BoardDrawing drawing;
  TemplateOptions options;
};

Board BoardOf(const std::string& scale, const std::string& frets, const std::string& paper, bool fanned) {
  RequestTexts texts;
  texts.scale = scale;
  texts.frets = frets;
  if (fanned) texts.bassScale = std::to_string(std::stod(scale) * 27 / 25.5) + "in";  // a guitar's fan
  const auto request = *(RequestOf(texts));
  const Design design = testing::DesignFor(request);
  TemplateTexts drawingTexts;
  drawingTexts.paper = paper;
  drawingTexts.kerf = "0.6mm";
  const auto options = *(TemplateOptionsOf(drawingTexts, design));
  return {BoardDrawingOf(design, options), options};
}

double Nearest(double at, const std::vector<Span>& across) {
  double nearest = 1e9;
  for (const Span& span : across)
    nearest = std::min(nearest, at < span.fromMm ? span.fromMm - at : at > span.toMm ? at - span.toMm : 0.0);
  return nearest;
}

TEST(PageLayoutTest, AFewMillimetresPastTheBridgeTakeNoPageOfTheirOwn) {
  // Letter: a strip area 279.4 - 10 - 10 - 58 = 201.4 mm long, the first page from 5 mm
  // before the nut to 196.4 mm; the bridge and its label's foot need 2.5 mm past it.
  EXPECT_EQ(PageLayoutOf(0, 193, PaperSizeOf(Paper::Letter), {}, {}).tiles.size(), 1U);
  EXPECT_EQ(PageLayoutOf(0, 193.8, PaperSizeOf(Paper::Letter), {}, {}).tiles.size(), 1U);
  EXPECT_EQ(PageLayoutOf(0, 194, PaperSizeOf(Paper::Letter), {}, {}).tiles.size(), 2U);
}

TEST(PageLayoutTest, TilesCoverTheBoardAndEveryCutIsClearOfTheLines) {
  int joins = 0;
  for (const bool fanned : {false, true}) {
    for (double inches = 12; inches <= 40; inches += 1.75) {
      for (const char* paper : {"letter", "a4", "legal", "a3"}) {
        for (const char* frets : {"12", "24", "33", "40"}) {
          const Board board = BoardOf(std::to_string(inches) + "in", frets, paper, fanned);
          const double start = board.drawing.InMillimetres(board.drawing.start),
                       end = board.drawing.InMillimetres(board.drawing.length);
          const std::vector<Span> across = AcrossLinesOf(board.drawing);
          const PageLayout layout = PageLayoutOf(start, end, PaperSizeOf(board.options.paper), {}, across);
          const std::string name = std::to_string(inches) + " in, " + paper + ", " + frets + (fanned ? ", fanned" : "");
          EXPECT_LE(layout.tiles.front().boardStartMm, start - kBeforeNutMm) << name;
          EXPECT_GE(layout.tiles.back().boardEndMm, end + 2.5) << name;  // the bridge and its label's foot
          for (std::size_t i = 1; i < layout.tiles.size(); ++i) {
            EXPECT_GE(layout.tiles[i - 1].boardEndMm - layout.tiles[i].boardStartMm, kOverlapMm - 1e-9) << name;
            const double cut = CutLineMm(layout.tiles[i]);
            if (!fanned) {
              EXPECT_GE(Nearest(cut, across), kCutClearMm) << name << ", join " << i;
            } else {
              // Slanted frets can leave no gap a square cut fits in: never nearer than a full page's cut.
              const double fullPage = layout.tiles[i - 1].boardStartMm +
                                      (layout.tiles[i - 1].boardEndMm - layout.tiles[i - 1].boardStartMm) -
                                      kOverlapMm / 2;
              EXPECT_GE(Nearest(cut, across), std::min(kCutClearMm, Nearest(fullPage, across)))
                  << name << ", join " << i;
            }
            ++joins;
          }
        }
      }
    }
  }
  EXPECT_GT(joins, 500);
}

TEST(PageLayoutTest, AFretOnTheFullPagesCutPullsTheNextTileBack) {
  // Two lines either side of where a full page would put the cut: 7.5 mm past the step.
  const PaperSize letter = PaperSizeOf(Paper::Letter);
  const double tileLength = letter.heightMm - 2 * kMarginMm - kHeaderMm - kFooterMm;
  const double fullCut = -kBeforeNutMm + tileLength - kOverlapMm + kOverlapMm / 2;
  const PageLayout plain = PageLayoutOf(0, 400, letter, {}, {});
  EXPECT_DOUBLE_EQ(CutLineMm(plain.tiles[1]), fullCut);
  const PageLayout moved = PageLayoutOf(0, 400, letter, {}, {{fullCut - 1, fullCut - 1}, {fullCut + 2, fullCut + 2}});
  EXPECT_NEAR(CutLineMm(moved.tiles[1]), fullCut - 4, 0.1);
}

}  // namespace TALVO_TEST_FILE
}  // namespace
}  // namespace talvo
