// A table's cells in CSV and JSON, and columns aligned for a terminal.
#include "formats/table_rows.h"

#include <algorithm>

#include "formats/table_formats.h"

namespace talvo {
namespace {

// Columns padded to a width counted in characters, not UTF-8 bytes: "6½" is two.
std::size_t CharactersIn(const std::string& text) {
  std::size_t count = 0;
  // A UTF-8 continuation byte has 10 as its top two bits, so masking with 0xC0 leaves 0x80 and it
  // adds nothing. "½" is the bytes C2 BD: C2 counts, BD does not.
  for (const char byte : text) count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  return count;
}

std::string PaddedLeft(const std::string& text, std::size_t width) {
  const std::size_t characters = CharactersIn(text);
  // The widths are unsigned, so the comparison comes before the subtraction, which would otherwise
  // wrap to a huge count. Text wider than the column is returned whole, never cut.
  return std::string(width > characters ? width - characters : 0, ' ') + text;
}

}  // namespace

// RFC 4180: a field with a comma, a quote or a line break is quoted, its quotes doubled.
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  // The text 3" comes out as "3""": the inner quote doubled, then the closing one.
  for (const char character : text) {
    if (character == '"') quoted += '"';
    quoted += character;
  }
  return quoted + "\"";
}

nlohmann::ordered_json PointJson(BoardPoint point) { return {{"x", TidyNumber(point.x)}, {"y", TidyNumber(point.y)}}; }

// Only text goes through CsvField; numbers are written unquoted.
std::string CsvCell(const Cell& cell) {
  if (const auto* whole = std::get_if<int>(&cell)) return std::to_string(*whole);
  if (const auto* text = std::get_if<std::string>(&cell)) return CsvField(*text);
  return ExactNumber(std::get<double>(cell));
}

nlohmann::ordered_json JsonCell(const Cell& cell) {
  if (const auto* whole = std::get_if<int>(&cell)) return *whole;
  if (const auto* text = std::get_if<std::string>(&cell)) return *text;
  return TidyNumber(std::get<double>(cell));
}

nlohmann::ordered_json JsonRows(const Rows& rows) {
  // Made an array at once, so that a table without rows gives [] and not null.
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const std::vector<Cell>& cells : rows.cells) {
    nlohmann::ordered_json row;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const auto* text = std::get_if<std::string>(&cells[i]);
      // Empty text becomes null, except under "pitch", where it stays an empty string. A row may
      // have no more cells than there are names, and a repeated name would overwrite the earlier
      // cell.
      row[rows.names[i]] = text != nullptr && text->empty() && rows.names[i] != "pitch"
                               ? nlohmann::ordered_json(nullptr)
                               : JsonCell(cells[i]);
    }
    list.push_back(row);
  }
  return list;
}

// Columns right-aligned under their headings, two spaces apart.
std::string AlignedTable(const std::vector<std::string>& headings, const std::vector<std::vector<std::string>>& lines) {
  std::vector<std::size_t> widths(headings.size());
  for (std::size_t column = 0; column < widths.size(); ++column) {
    widths[column] = CharactersIn(headings[column]);
    // Each line needs exactly one cell per heading: a shorter one is read past its end here, a
    // longer one runs past the widths in the lambda below.
    for (const auto& line : lines) widths[column] = std::max(widths[column], CharactersIn(line[column]));
  }
  const auto row = [&widths](const std::vector<std::string>& cells) {
    std::string text;
    for (std::size_t column = 0; column < cells.size(); ++column)
      text += (column ? "  " : "") + PaddedLeft(cells[column], widths[column]);
    return text + "\n";
  };
  std::string text = row(headings);
  for (const auto& line : lines) text += row(line);
  return text;
}

std::string MillimetresText(double millimetres) { return ExactNumber(millimetres) + " mm"; }

}  // namespace talvo
