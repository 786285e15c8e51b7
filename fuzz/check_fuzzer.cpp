// Any bytes as a measured board or a tuner's readings: refused on a line of the file (or
// the file as a whole), or read and fitted; every report of a fit is whole, its JSON
// parses, and every number in it, and in the text and the CSV, is finite.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "formats/check_report.h"
#include "frets/board_check.h"
#include "frets/intonation_check.h"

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

template <typename Read>
bool RefusedOnALine(const Read& read, std::size_t size) {
  if (read) return false;
  const talvo::Refusal& refusal = read.refusal();
  Require(refusal.line >= 0 && refusal.line <= static_cast<int>(size) + 1 && !refusal.why.empty());
  return true;
}

// No figure printed as nan or inf: the text and the CSV print every figure the JSON has.
void RequireNoNonFinite(const std::string& report) {
  const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  for (const std::string_view word : {"nan", "inf"}) {
    for (std::size_t at = report.find(word); at != std::string::npos; at = report.find(word, at + 1)) {
      const bool before = at > 0 && isLetter(report[at - 1]);
      const bool after = at + word.size() < report.size() && isLetter(report[at + word.size()]);
      Require(before || after);
    }
  }
}

template <typename Report>
void RequireWholeReports(Report report) {
  for (const auto format : {talvo::CheckFormat::Text, talvo::CheckFormat::Csv}) {
    const std::string bytes = report(format);
    Require(!bytes.empty());
    RequireNoNonFinite(bytes);
  }
  RequireFinite(nlohmann::json::parse(report(talvo::CheckFormat::Json)));
}

talvo::StringSpec Steel(double hertz, double coreMm, double tensionN) {
  talvo::StringSpec string;
  string.pitch = "E4";
  string.frequencyHz = hertz;
  string.gaugeMm = string.coreMm = coreMm;
  string.tensionN = tensionN;
  string.modulusGPa = 207;
  return string;
}

void CheckReadings(std::string_view text) {
  const auto read = talvo::ReadTunerReadings(text, {"E2", "A2", "D3", "G3", "B3", "E4"});
  if (RefusedOnALine(read, text.size())) return;
  talvo::InstrumentSetup setup;
  setup.strings = {Steel(82.41, 0.46, 78), Steel(110, 0.43, 80),    Steel(146.83, 0.4, 80),
                   Steel(196, 0.432, 73),  Steel(246.94, 0.33, 68), Steel(329.63, 0.254, 73)};
  setup.scaleMm = 648;
  setup.action = {0.5, 3.5};
  const auto checked = talvo::CheckIntonation(*read, setup);
  if (!checked) return;
  RequireWholeReports([&](talvo::CheckFormat format) {
    return talvo::IntonationReportOf(*checked, setup, talvo::MeasureUnit::Millimetres, format,
                                     talvo::PaperSizeOf(talvo::Paper::A4));
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (talvo::NamesCents(text)) {
    CheckReadings(text);
    return 0;
  }
  const auto read = talvo::ReadMeasuredBoard(text, talvo::MeasureUnit::Millimetres);
  if (RefusedOnALine(read, size)) return 0;
  const auto checked = talvo::CheckBoards(*read, nullptr, 3);
  if (!checked) return 0;
  RequireWholeReports([&](talvo::CheckFormat format) {
    return talvo::CheckReportOf(*checked, talvo::MeasureUnit::Inches, {3, 4}, format,
                                talvo::PaperSizeOf(talvo::Paper::A4));
  });
  return 0;
}
