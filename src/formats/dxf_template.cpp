// The DXF template through dxflib: each kind on its named layer, in the output unit with
// full precision, the nut on x = 0, the board along +x, the centre line on y = 0 and the
// bass side at -y.
#include <dxflib/dl_dxf.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <map>
#include <mutex>
#include <numbers>
#include <string>
#include <string_view>

#include "measure/float_chars.h"

#include "formats/template_writers.h"

namespace talvo {
namespace {

const char* LayerName(Layer layer) { return LayerEntryOf(layer).name; }

DL_Attributes OnLayer(Layer layer) { return DL_Attributes(LayerName(layer), 256, -1, "BYLAYER", 1.0); }

// $INSUNITS: 1 inches, 4 millimetres, 5 centimetres.
int DrawingUnits(MeasureUnit unit) {
  return unit == MeasureUnit::Inches ? 1 : unit == MeasureUnit::Centimetres ? 5 : 4;
}

void WriteTables(DL_Dxf& dxf, DL_WriterA& writer) {
  writer.sectionTables();
  dxf.writeVPort(writer);
  writer.tableLinetypes(3);
  dxf.writeLinetype(writer, DL_LinetypeData("BYBLOCK", "BYBLOCK", 0, 0, 0.0));
  dxf.writeLinetype(writer, DL_LinetypeData("BYLAYER", "BYLAYER", 0, 0, 0.0));
  dxf.writeLinetype(writer, DL_LinetypeData("CONTINUOUS", "Continuous", 0, 0, 0.0));
  writer.tableEnd();
  writer.tableLayers(static_cast<int>(kLayers.size()) + 1);
  dxf.writeLayer(writer, DL_LayerData("0", 0), DL_Attributes("", DL_Codes::black, 25, "CONTINUOUS", 1.0));
  for (const LayerEntry& entry : kLayers) {
    dxf.writeLayer(writer, DL_LayerData(entry.name, 0),
                   DL_Attributes("", entry.dxfColour, entry.dxfWeight, "CONTINUOUS", 1.0));
  }
  writer.tableEnd();
  writer.tableStyle(1);
  // dxflib keeps the handle of the style named "Standard" for the dimension style; under
  // any other name that handle would be whatever its memory held.
  dxf.writeStyle(writer, DL_StyleData("Standard", 0, 0.0, 1.0, 0.0, 0, 2.5, "txt", ""));
  writer.tableEnd();
  dxf.writeView(writer);
  dxf.writeUcs(writer);
  writer.tableAppid(1);
  dxf.writeAppid(writer, "ACAD");
  writer.tableEnd();
  dxf.writeDimStyle(writer, 1, 1, 1, 1, 1);
  dxf.writeBlockRecord(writer);
  writer.tableEnd();
  writer.sectionEnd();
  writer.sectionBlocks();
  for (const char* block : {"*Model_Space", "*Paper_Space", "*Paper_Space0"}) {
    dxf.writeBlock(writer, DL_BlockData(block, 0, 0.0, 0.0, 0.0));
    dxf.writeEndBlock(writer, block);
  }
  writer.sectionEnd();
}

// Text as an R2000 file carries it: ASCII, and every other character as \U+XXXX.
std::string DxfText(const std::string& utf8) {
  std::string text;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (length == 1) {
      text += utf8[i++];
      continue;
    }
    char32_t codePoint = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k) codePoint = (codePoint << 6) | (utf8[i + k] & 0x3F);
    char escaped[16];
    std::snprintf(escaped, sizeof escaped, "\\U+%04X", static_cast<unsigned>(codePoint));
    text += escaped;
    i += length;
  }
  return text;
}

// A slot or the outline as one closed polyline, so that a CAM program takes it as one
// shape to cut, or a bent line as one open one; y from the centre line.
void WritePolyline(DL_Dxf& dxf, DL_WriterA& writer, const std::vector<BoardPoint>& points, Layer layer, double centre,
                   bool closed) {
  dxf.writePolyline(writer, DL_PolylineData(static_cast<int>(points.size()), 0, 0, closed ? 1 : 0), OnLayer(layer));
  for (const BoardPoint& point : points) dxf.writeVertex(writer, DL_VertexData(point.x, point.y - centre, 0.0, 0.0));
  dxf.writePolylineEnd(writer);
}

void WriteEntities(DL_Dxf& dxf, DL_WriterA& writer, const BoardDrawing& drawing) {
  writer.sectionEntities();
  const double centre = drawing.centre;
  WritePolyline(dxf, writer, drawing.outline, Layer::Outline, centre, true);
  for (const BoardLine& line : drawing.lines) {
    dxf.writeLine(writer, DL_LineData(line.x1, line.y1 - centre, 0.0, line.x2, line.y2 - centre, 0.0),
                  OnLayer(line.layer));
  }
  for (const BoardPolyline& line : drawing.polylines)
    WritePolyline(dxf, writer, line.points, line.layer, centre, false);
  for (const BoardSlot& slot : drawing.slots) WritePolyline(dxf, writer, slot.corners, Layer::Kerf, centre, true);
  for (const BoardCircle& circle : drawing.markers) {
    dxf.writeCircle(writer, DL_CircleData(circle.centre.x, circle.centre.y - centre, 0.0, circle.radius),
                    OnLayer(Layer::Markers));
  }
  // Labels run across the board, at 90 degrees to the x axis (dxflib takes radians).
  const auto addText = [&](double x, double y, double heightMm, const std::string& text) {
    const double height = drawing.InItsUnit(heightMm);
    dxf.writeText(writer,
                  DL_TextData(x, y - centre, 0.0, x, y - centre, 0.0, height, 1.0, 0, 0, 0, DxfText(text), "Standard",
                              std::numbers::pi / 2),
                  OnLayer(Layer::Labels));
  };
  for (const BoardText& label : drawing.labels) addText(label.x, label.y, label.heightMm, label.text);
  double x = drawing.InItsUnit(-10);
  for (const std::string& line : drawing.titleBlock) {
    addText(x, 0, 3.5, line);
    x -= drawing.InItsUnit(5.25);
  }
  writer.sectionEnd();
}

}  // namespace

// dxflib's writer, made to write into memory: every group into one string, with no file,
// no system call and no flush (dxflib's own flushes after every number); numbers as the
// shortest decimal that reads back as the same double. dxflib writes the objects of the
// OBJECTS section without their owners, which a reader then has to mend (ezdxf's audit
// does, thirteen times): each is given the dictionary that names it, after its handle.
// dxflib's one writer opens the file it is named for as it is made, and an empty name
// opens nothing but fails: the process makes one writer, and starts it afresh for each
// drawing.
class DxfInMemory final : public DL_WriterA {
 public:
  DxfInMemory() : DL_WriterA("", DL_Codes::AC1015) {}

  // As dxflib makes a writer: its handles from the first, nothing written.
  void Restart() {
    m_handle = 0x30;
    modelSpaceHandle = paperSpaceHandle = paperSpace0Handle = 0;
    bytes_.clear();
    bytes_.reserve(1 << 18);
    inObjects_ = false;
    handle_.clear();
    owners_.clear();
  }

  void dxfReal(int code, double value) const override {
    std::array<char, 32> buffer{};
    char* end = FloatToChars(buffer.data(), buffer.data() + buffer.size() - 2, value == 0 ? 0.0 : value).ptr;
    if (std::find_if(buffer.data(), end, [](char c) { return c == '.' || c == 'e'; }) == end)
      end = std::copy_n(".0", 2, end);
    Group(code, std::string_view(buffer.data(), static_cast<std::size_t>(end - buffer.data())));
  }
  void dxfInt(int code, int value) const override {
    std::array<char, 16> buffer{};
    const char* end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
    Group(code, std::string_view(buffer.data(), static_cast<std::size_t>(end - buffer.data())));
  }
  void dxfHex(int code, int value) const override {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(value));
    Group(code, hex);
  }
  void dxfString(int code, const char* value) const override {
    if (value != nullptr) Group(code, value);
  }
  void dxfString(int code, const std::string& value) const override { Group(code, value); }

  std::string Bytes() const { return bytes_; }

 private:
  void Group(int code, std::string_view value) const {
    std::array<char, 8> number{};
    const char* end = std::to_chars(number.data(), number.data() + number.size(), code).ptr;
    bytes_.append(code < 10    ? "  "
                  : code < 100 ? " "
                               : "")
        .append(number.data(), static_cast<std::size_t>(end - number.data()))
        .append("\n");
    bytes_.append(value).append("\n");
    if (code == 2 && value == "OBJECTS") inObjects_ = true;
    if (!inObjects_) return;
    if (code == 5) {
      handle_ = std::string(value);
      const auto owner = owners_.find(handle_);
      if (owner != owners_.end()) bytes_.append("330\n").append(owner->second).append("\n");
    }
    if ((code == 350 || code == 340) && value != handle_) owners_.emplace(std::string(value), handle_);
  }

  mutable std::string bytes_;
  mutable bool inObjects_ = false;
  mutable std::string handle_;
  mutable std::map<std::string, std::string> owners_;
};

std::string DxfOf(const BoardDrawing& drawing, MeasureUnit unit) {
  static std::mutex inUse;
  static DxfInMemory writer;
  const std::lock_guard lock(inUse);
  writer.Restart();
  DL_Dxf dxf;
  dxf.writeHeader(writer);
  writer.dxfString(9, "$INSUNITS");
  writer.dxfInt(70, DrawingUnits(unit));
  writer.dxfString(9, "$MEASUREMENT");
  writer.dxfInt(70, unit == MeasureUnit::Inches ? 0 : 1);
  writer.dxfString(9, "$DWGCODEPAGE");
  writer.dxfString(3, "ANSI_1252");
  writer.sectionEnd();
  WriteTables(dxf, writer);
  WriteEntities(dxf, writer, drawing);
  dxf.writeObjects(writer);
  dxf.writeObjectsEnd(writer);
  writer.dxfEOF();
  return writer.Bytes();
}

}  // namespace talvo
