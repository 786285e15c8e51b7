// Where a template stands on paper: the strip down the page, the title block, the bars
// and the notice above it, and the tiles a long strip is cut into. Lengths in millimetres
// before the correction is applied.
#pragma once

#include <string>
#include <vector>

#include "formats/template_drawing.h"

namespace talvo {

inline constexpr double kMarginMm = 10;
inline constexpr double kOverlapMm = 15;    // tiles share this much of the board
inline constexpr double kCutClearMm = 3;    // a cut line keeps this far from every line across the board
inline constexpr double kBeforeNutMm = 5;   // the strip shows this much before the nut and past the bridge
inline constexpr double kStripLeftMm = 22;  // the strip's edge at y = 0, from the page's left
inline constexpr double kHeaderMm = 48;     // the title block, the bars and the notice
inline constexpr double kFooterMm = 10;
inline constexpr double kBarThicknessMm = 4;
inline constexpr double kMetricBarMm = 100;
inline constexpr double kInchBarMm = 101.6;  // 4 in
inline constexpr const char* kActualSizeNotice =
    "Print at actual size (100%). Each bar must measure exactly its length.";

struct Tile {
  double boardStartMm;  // the board position at the top of the strip area
  double boardEndMm;
};

struct PageLayout {
  double widthMm, heightMm;  // the page in drawing millimetres: the paper divided by the correction
  double stripTopMm, stripBottomMm;
  std::vector<Tile> tiles;
};

// Where a line across the board stands along it, in millimetres: from its nearest point to
// its furthest (one point for a square fret, a stretch for a slanted one).
struct Span {
  double fromMm, toMm;
};
std::vector<Span> AcrossLinesOf(const BoardDrawing& drawing);

// From kBeforeNutMm before the board's first x to as far past its last. Every tile but the
// first overlaps the one above by kOverlapMm, and its cut line, in the middle of the
// overlap, stands at least kCutClearMm from every line across the board: a tile starts
// earlier than a full page on where it must. Where no such cut is within half a page
// (frets closer than 6 mm, or a fanned board's slanted frets that leave no square gap),
// the cut is the one furthest from the lines there.
PageLayout PageLayoutOf(double boardStartMm, double boardEndMm, PaperSize paper, Correction correction,
                        const std::vector<Span>& across);

// Where the drawing ends along the board, in millimetres: its last line, or a label moved
// past it.
double DrawingEndMm(const BoardDrawing& drawing);

// The board's width on the page, from its y = 0 edge to its furthest line, in millimetres.
double BoardWidthMm(const BoardDrawing& drawing);

// One page that holds the whole board with its title, labels and margins.
PaperSize PaperOfTheBoard(const BoardDrawing& drawing);
// The template's page: the board's own, or the paper named.
PaperSize TemplatePaper(const BoardDrawing& drawing, const TemplateOptions& options);
// The longest page a PDF reader takes: 200 in.
inline constexpr double kLongestPdfPageMm = 5080;

// The board position of the cut line of a tile after the first.
inline double CutLineMm(const Tile& tile) { return tile.boardStartMm + kOverlapMm / 2; }

// The most of the board's width, from its y = 0 edge, that the page has room for across:
// from the strip's left edge to the right margin.
inline double WidestBoardMm(PaperSize paper, Correction correction) {
  return paper.widthMm / correction.across - kStripLeftMm - kMarginMm;
}

// How far from the page's left edge the board's labels reach, with DejaVu Sans's widest
// characters (0.52 of the height a character, on average over a label, measured) for their width;
// and where the crosses at the right margin begin, which nothing may reach.
double LabelsReachMm(const BoardDrawing& drawing);
inline constexpr double kCrossMm = 4;  // half a cross's arm
inline double RightCrossesMm(PaperSize paper, Correction correction) {
  return paper.widthMm / correction.across - kMarginMm - 2 * kCrossMm;
}

// A board position on a tile, as a distance down the page.
inline double PageYOf(const PageLayout& layout, const Tile& tile, double boardMm) {
  return layout.stripTopMm + boardMm - tile.boardStartMm;
}

// A title's lines broken after their commas where a line would not fit: `fits` says
// whether a text fits the width.
template <typename Fits>
std::vector<std::string> WrappedAtCommas(const std::vector<std::string>& lines, const Fits& fits) {
  std::vector<std::string> wrapped;
  for (const std::string& line : lines) {
    std::string current;
    for (std::size_t start = 0; start < line.size();) {
      const std::size_t comma = line.find(", ", start);
      const std::size_t end = comma == std::string::npos ? line.size() : comma + 2;
      const std::string piece = line.substr(start, end - start);
      if (!current.empty() && !fits(current + piece)) {
        wrapped.push_back(current);
        current.clear();
      }
      current += piece;
      start = end;
    }
    wrapped.push_back(current);
  }
  return wrapped;
}

}  // namespace talvo
