// Each string's pull at its scale, and the whole load on the neck: for a set bought by its
// unit weights, what a maker checks before a neck or a bridge takes it.
#include "formats/table_rows.h"

#include "formats/table_formats.h"

namespace talvo {
namespace {

struct StringPull {
  int string;
  const StringSpec* spec;
  double scaleMm;
  double tensionN;
};

std::vector<StringPull> PullsOf(const Design& design) {
  const StringGeometry geometry = StringGeometryOf(design.request, design.positions);
  const std::vector<StringSpec>& strings = design.request.intonation->strings;
  std::vector<StringPull> pulls;
  for (std::size_t i = 0; i < strings.size() && i < geometry.scales.size(); ++i) {
    const double scaleMm = InMillimetres(geometry.scales[i], design.Unit());
    pulls.push_back({PlayersNumber(i, strings.size()), &strings[i], scaleMm, TensionAtN(strings[i], scaleMm)});
  }
  return pulls;
}

std::string SourceOf(const StringSpec& string) {
  if (!string.unitWeight) return "tension";
  return string.unitWeight->fromGauge ? "gauge" : "unit weight";
}

double TotalN(const std::vector<StringPull>& pulls) {
  double total = 0;
  for (const StringPull& pull : pulls) total += pull.tensionN;
  return total;
}

}  // namespace

Rows TensionRowsOf(const Design& design) {
  Rows rows{{"string", "pitch", "frequency_hz", "scale", "gauge_mm", "unit_weight_kg_m", "unit_weight_lb_in",
             "tension_n", "tension_lbf", "tension_kgf", "from"},
            {}};
  const std::vector<StringPull> pulls = PullsOf(design);
  for (const StringPull& pull : pulls) {
    const double kgPerMetre = KgPerMetre(*pull.spec, pull.scaleMm);
    rows.cells.push_back({pull.string, pull.spec->pitch, pull.spec->frequencyHz,
                          FromMillimetres(pull.scaleMm, design.Unit()), pull.spec->gaugeMm, kgPerMetre,
                          kgPerMetre / kKgPerMetreInLbPerInch, pull.tensionN, pull.tensionN / kNewtonsPerLbf,
                          pull.tensionN / kNewtonsPerKgf, SourceOf(*pull.spec)});
  }
  const double total = TotalN(pulls);
  rows.cells.push_back({std::string("total"), std::string(), std::string(), std::string(), std::string(), std::string(),
                        std::string(), total, total / kNewtonsPerLbf, total / kNewtonsPerKgf, std::string()});
  return rows;
}

std::string TensionText(const Design& design) {
  const std::vector<StringPull> pulls = PullsOf(design);
  std::vector<std::vector<std::string>> lines;
  for (const StringPull& pull : pulls) {
    const double kgPerMetre = KgPerMetre(*pull.spec, pull.scaleMm);
    lines.push_back({std::to_string(pull.string), pull.spec->pitch, SourceOf(*pull.spec),
                     FixedNumber(FromMillimetres(pull.scaleMm, design.Unit()), DecimalsFor(design.Unit())),
                     FixedNumber(pull.spec->gaugeMm, 3), FixedNumber(kgPerMetre * 1000, 4),
                     FixedNumber(kgPerMetre / kKgPerMetreInLbPerInch, 8), FixedNumber(pull.tensionN, 1),
                     FixedNumber(pull.tensionN / kNewtonsPerLbf, 2), FixedNumber(pull.tensionN / kNewtonsPerKgf, 2)});
  }
  const double total = TotalN(pulls);
  lines.push_back({"total", "", "", "", "", "", "", FixedNumber(total, 1), FixedNumber(total / kNewtonsPerLbf, 2),
                   FixedNumber(total / kNewtonsPerKgf, 2)});
  return "each string's tension at its scale, and the load on the neck\n" +
         AlignedTable({"string", "pitch", "from", "scale (" + std::string(UnitSymbol(design.Unit())) + ")",
                       "gauge (mm)", "g/m", "lb/in", "N", "lbf", "kgf"},
                      lines);
}

}  // namespace talvo
