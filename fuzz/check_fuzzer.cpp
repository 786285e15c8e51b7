// Any bytes as a measured board: refused on a line of the file (or the file as a whole),
// or read and fitted; every report of a fit is whole, its JSON parses, and every number in
// it is finite.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "formats/check_report.h"
#include "frets/board_check.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

void RequireFinite(const nlohmann::json& value) {
  if (value.is_number()) Require(std::isfinite(value.get<double>()));
  if (value.is_structured()) {
    for (const auto& item : value) RequireFinite(item);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto read = talvo::ReadMeasuredBoard(text, talvo::MeasureUnit::Millimetres);
  if (const auto* refusal = std::get_if<talvo::LineRefusal>(&read)) {
    Require(refusal->line >= 0 && refusal->line <= static_cast<int>(size) + 1 && !refusal->why.empty());
    return 0;
  }
  const auto checked = talvo::CheckBoard(std::get<talvo::MeasuredBoard>(read), nullptr, 3);
  if (std::holds_alternative<talvo::Refusal>(checked)) return 0;
  const auto& check = std::get<talvo::BoardCheck>(checked);
  for (const auto format : {talvo::CheckFormat::Text, talvo::CheckFormat::Csv}) {
    Require(!talvo::CheckReportOf(check, talvo::MeasureUnit::Millimetres, 3, format).empty());
  }
  RequireFinite(
      nlohmann::json::parse(talvo::CheckReportOf(check, talvo::MeasureUnit::Inches, 3, talvo::CheckFormat::Json)));
  return 0;
}
