// Any option texts to every format, in memory: a request is refused with a reason, or
// every table and template it gives holds finite numbers only: no nan, no inf and no
// negative zero in any file, every figure of the drawing (which the PDF draws) finite, and
// no output past its bound. One line of the input an option, in the option table's order;
// an empty line leaves that option out.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "command/option_table.h"
#include "command/request_options.h"
#include "formats/board_solid.h"
#include "formats/table_formats.h"
#include "formats/template_writers.h"
#include "fuzzed_options.h"

namespace {

using talvo::RequestTexts;

void Require(bool condition) {
  if (!condition) std::abort();
}

// The most any output may be: a million G-code lines of some 40 bytes, or a table.
constexpr std::size_t kLargestOutput = 64 << 20;

std::vector<std::string> LinesOf(std::string_view input) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start <= input.size();) {
    const std::size_t end = std::min(input.find('\n', start), input.size());
    lines.emplace_back(input.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The scale from the first line (25.5in where it is empty), and each line after it the
// text of the next option of the table that takes no file: a flag set by any text.
talvo::CommandTexts TextsOf(const std::vector<std::string>& lines) {
  talvo::CommandTexts texts;
  const std::vector<const talvo::OptionRow*> rows = talvo::FuzzedOptions();
  for (std::size_t i = 0; i < rows.size() && i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    if (rows[i]->flag) {
      rows[i]->flag(texts) = true;
    } else {
      rows[i]->text(texts) = lines[i];
    }
  }
  if (!texts.request.scale) texts.request.scale = "25.5in";
  return texts;
}

// The output with each text the request was given, which may spell anything, put as a
// plain "1": a digit, so that cutting a given "46" out of "-0.046" leaves no "-0.".
std::string WithoutGivenTexts(std::string output, const RequestTexts& given) {
  for (const std::string& text :
       {given.scale.value_or(""), given.bassScale.value_or(""), given.board.scales.value_or("")}) {
    if (text.empty() || text == "1") continue;
    for (std::size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1))
      output.replace(at, text.size(), "1");
  }
  return output;
}

void RequireNoInfiniteNumbers(std::string output, const RequestTexts& given) {
  output = WithoutGivenTexts(std::move(output), given);
  std::transform(output.begin(), output.end(), output.begin(), [](unsigned char c) { return std::tolower(c); });
  Require(output.find("nan") == std::string::npos && output.find("inf") == std::string::npos);
  Require(output.size() <= kLargestOutput);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// No figure reads -0, -0.0 or -0.00: a minus before nothing but zeros.
void RequireNoNegativeZero(const std::string& output) {
  for (std::size_t at = output.find("-0"); at != std::string::npos; at = output.find("-0", at + 1)) {
    if (at > 0 && (IsDigit(output[at - 1]) || output[at - 1] == '.')) continue;
    std::size_t end = at + 2;
    bool nonzero = false;
    if (end < output.size() && output[end] == '.') {
      for (++end; end < output.size() && IsDigit(output[end]); ++end) nonzero = nonzero || output[end] != '0';
    } else if (end < output.size() && IsDigit(output[end])) {
      continue;
    }
    Require(nonzero);
  }
}

void RequireFiniteDrawing(const talvo::BoardDrawing& board) {
  for (const auto& line : board.lines) Require(std::isfinite(line.x1 + line.y1 + line.x2 + line.y2 + line.widthMm));
  for (const auto& label : board.labels) Require(std::isfinite(label.x + label.y + label.heightMm));
  for (const auto& point : board.outline) Require(std::isfinite(point.x + point.y));
  for (const auto& circle : board.markers) Require(std::isfinite(circle.centre.x + circle.centre.y + circle.radius));
  Require(std::isfinite(board.start + board.length + board.width));
}

// The solid as its helper is given it: every figure finite, and its JSON read back to the
// same solid.
void RequireSolidHandedOverWhole(const talvo::Design& design, const talvo::TemplateOptions& drawing,
                                 const talvo::SolidTexts& texts) {
  const auto options = talvo::SolidOptionsOf(texts);
  if (!options) return;
  const auto solid = talvo::BoardSolidOf(design, drawing, *options);
  if (!solid) return;
  for (const auto& point : solid->outline) Require(std::isfinite(point.x + point.y));
  for (const auto& slot : solid->slots) {
    Require(std::isfinite(slot.depthMm));
    for (const auto& point : slot.outline) Require(std::isfinite(point.x + point.y));
  }
  for (const auto& hole : solid->holes)
    Require(std::isfinite(hole.centre.x + hole.centre.y + hole.diameterMm + hole.depthMm));
  const std::string handed = talvo::SolidJson(*solid);
  const auto read = talvo::SolidFromJson(handed);
  Require(read && talvo::SolidJson(*read) == handed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const talvo::CommandTexts texts = TextsOf(LinesOf(std::string_view(reinterpret_cast<const char*>(data), size)));
  const auto checked = talvo::RequestOf(texts.request);
  if (!checked) {
    Require(!checked.refusal().option.empty() && !checked.refusal().why.empty());
    return 0;
  }
  const auto worked = talvo::DesignOf(*checked);
  if (!worked) return 0;
  const talvo::Design& design = *worked;
  for (const std::string& table : {talvo::TextOf(design), talvo::CsvOf(design), talvo::JsonOf(design)}) {
    RequireNoInfiniteNumbers(table, texts.request);
    RequireNoNegativeZero(WithoutGivenTexts(table, texts.request));
  }
  const auto options = talvo::TemplateOptionsOf(texts.drawing, design);
  if (!options) return 0;
  const auto& drawingOptions = *options;
  const talvo::BoardDrawing board = talvo::BoardDrawingOf(design, drawingOptions);
  RequireFiniteDrawing(board);
  RequireNoInfiniteNumbers(talvo::SvgOf(board, drawingOptions), texts.request);
  RequireNoInfiniteNumbers(talvo::DxfOf(board, design.Unit()), texts.request);
  const auto gcode = talvo::GcodeOptionsOf(texts.gcode, design, drawingOptions);
  if (gcode) RequireNoInfiniteNumbers(talvo::GcodeOf(design, *gcode), texts.request);
  RequireSolidHandedOverWhole(design, drawingOptions, texts.solid);
  return 0;
}
