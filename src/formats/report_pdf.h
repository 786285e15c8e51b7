// A report as a PDF: its headline (the verdict and the cure) in large type, a plot of cents
// against frets with the tolerance band, and the report's own text under it in a
// fixed-width font, page after page.
#pragma once

#include <string>
#include <vector>

#include "formats/template_drawing.h"

namespace talvo {

struct CentsPoint {
  int fret = 0;
  double cents = 0;
  double uncertainty = 0;  // drawn as a bar either side; 0: none
};

struct CentsSeries {
  std::string name;  // the legend's: "string 1 (E2)"
  std::vector<CentsPoint> points;
};

struct CentsPlot {
  std::string title;  // above the plot: "error of each fret against the rule of 18, cents"
  double toleranceCents = 0;
  std::vector<CentsSeries> series;
};

// A measured board as the report draws it, from the nut (left) to the saddle: each fret
// across a strip at its place, the frets to refret and those cut off their rule marked.
enum class FretMark { None, Refret, CutOff };
struct DrawnFret {
  int fret = 0;
  double fromNutMm = 0;
  FretMark mark = FretMark::None;
};
struct ReportBoard {
  std::string name;     // "the board", "string 2"
  double lengthMm = 0;  // the nut's face to the saddle
  std::vector<DrawnFret> frets;
};

// Throws std::runtime_error when the font or cairo fails.
std::string ReportPdfOf(const std::string& title, const std::vector<std::string>& headline, const CentsPlot& plot,
                        const std::vector<ReportBoard>& boards, const std::string& text, PaperSize paper);

}  // namespace talvo
