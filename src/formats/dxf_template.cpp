// The DXF template through dxflib: lines on named layers, in the output unit with full
// precision, the nut on x = 0 and the board along +x, every fret a LINE parallel to y.
#include <dxflib/dl_dxf.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <map>
#include <string_view>
#include <vector>
#include <numbers>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "formats/template_writers.h"

namespace talvo {
namespace {

const char* LayerName(Layer layer) {
  switch (layer) {
    case Layer::Outline: return "outline";
    case Layer::Frets: return "frets";
    case Layer::Kerf: return "kerf";
    case Layer::Labels: return "labels";
    case Layer::Strings: return "strings";
  }
  return "0";
}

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
  writer.tableLayers(6);
  dxf.writeLayer(writer, DL_LayerData("0", 0), DL_Attributes("", DL_Codes::black, 100, "CONTINUOUS", 1.0));
  const int colours[] = {DL_Codes::black, DL_Codes::red, DL_Codes::blue, DL_Codes::green, DL_Codes::yellow};
  for (const Layer layer : {Layer::Outline, Layer::Frets, Layer::Kerf, Layer::Labels, Layer::Strings}) {
    dxf.writeLayer(writer, DL_LayerData(LayerName(layer), 0),
                   DL_Attributes("", colours[static_cast<int>(layer)], 100, "CONTINUOUS", 1.0));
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

// A slot as one closed polyline, so that a CAM program takes it as one shape to cut.
void WriteSlot(DL_Dxf& dxf, DL_WriterA& writer, const BoardSlot& slot) {
  const DL_Attributes kerf(LayerName(Layer::Kerf), 256, -1, "BYLAYER", 1.0);
  dxf.writePolyline(writer, DL_PolylineData(static_cast<int>(slot.corners.size()), 0, 0, 1), kerf);
  for (const BoardPoint& corner : slot.corners) dxf.writeVertex(writer, DL_VertexData(corner.x, corner.y, 0.0, 0.0));
  dxf.writePolylineEnd(writer);
}

void WriteEntities(DL_Dxf& dxf, DL_WriterA& writer, const BoardDrawing& drawing) {
  writer.sectionEntities();
  for (const BoardLine& line : drawing.lines) {
    dxf.writeLine(writer, DL_LineData(line.x1, line.y1, 0.0, line.x2, line.y2, 0.0),
                  DL_Attributes(LayerName(line.layer), 256, -1, "BYLAYER", 1.0));
  }
  for (const BoardSlot& slot : drawing.slots) WriteSlot(dxf, writer, slot);
  // Labels run across the board, at 90 degrees to the x axis (dxflib takes radians).
  const auto addText = [&](double x, double y, double heightMm, const std::string& text) {
    const double height = heightMm / drawing.unitMm;
    dxf.writeText(writer, DL_TextData(x, y, 0.0, x, y, 0.0, height, 1.0, 0, 0, 0, DxfText(text), "Standard",
                                      std::numbers::pi / 2),
                  DL_Attributes(LayerName(Layer::Labels), 256, -1, "BYLAYER", 1.0));
  };
  for (const BoardText& label : drawing.labels) addText(label.x, label.y, label.heightMm, label.text);
  double x = -10 / drawing.unitMm;
  for (const std::string& line : drawing.titleBlock) {
    addText(x, 0, 3.5, line);
    x -= 5.25 / drawing.unitMm;
  }
  writer.sectionEnd();
}

}  // namespace

// dxflib writes only to a named file: here a file in memory, never one in TMPDIR, named
// by its descriptor; its stream's state after the last line tells whether every write took.
class MemoryFile {
 public:
  MemoryFile() : fd_(memfd_create("talvo-dxf", MFD_CLOEXEC)) {
    if (fd_ < 0) throw std::runtime_error(std::string("DXF: no memory for the drawing: ") + std::strerror(errno));
  }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  ~MemoryFile() { close(fd_); }

  std::string Name() const { return "/proc/self/fd/" + std::to_string(fd_); }

  std::string Bytes() const {
    struct stat status {};
    if (fstat(fd_, &status) != 0) throw std::runtime_error("DXF: the drawing in memory cannot be read");
    std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
    if (pread(fd_, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
      throw std::runtime_error("DXF: the drawing in memory cannot be read");
    }
    return bytes;
  }

 private:
  int fd_;
};

// dxflib writes the objects of the OBJECTS section without their owners; a reader has to
// mend that (ezdxf's audit does, thirteen times). Each object's owner is the dictionary
// that names it, given after the object's handle.
std::string WithObjectOwners(const std::string& dxf) {
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start < dxf.size();) {
    const std::size_t end = std::min(dxf.find('\n', start), dxf.size());
    lines.push_back(std::string_view(dxf).substr(start, end - start));
    start = end + 1;
  }
  const auto code = [](std::string_view line) { return line.substr(std::min(line.find_first_not_of(' '), line.size())); };
  std::size_t objects = 0;
  while (objects + 1 < lines.size() && !(code(lines[objects]) == "2" && lines[objects + 1] == "OBJECTS")) objects += 2;
  std::map<std::string_view, std::string_view> owners;
  std::string_view handle;
  for (std::size_t i = objects; i + 1 < lines.size(); i += 2) {
    if (code(lines[i]) == "5") handle = lines[i + 1];
    if ((code(lines[i]) == "350" || code(lines[i]) == "340") && lines[i + 1] != handle) owners.emplace(lines[i + 1], handle);
  }
  std::string mended;
  mended.reserve(dxf.size() + owners.size() * 12);
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
    mended.append(lines[i]).append("\n").append(lines[i + 1]).append("\n");
    const auto owner = owners.find(lines[i + 1]);
    if (i >= objects && code(lines[i]) == "5" && owner != owners.end()) mended.append("330\n").append(owner->second).append("\n");
  }
  return mended;
}

std::string DxfOf(const BoardDrawing& drawing, MeasureUnit unit) {
  const MemoryFile file;
  DL_Dxf dxf;
  std::unique_ptr<DL_WriterA> writer(dxf.out(file.Name().c_str(), DL_Codes::AC1015));
  if (!writer) throw std::runtime_error("DXF: the drawing in memory cannot be opened");
  dxf.writeHeader(*writer);
  writer->dxfString(9, "$INSUNITS");
  writer->dxfInt(70, DrawingUnits(unit));
  writer->dxfString(9, "$MEASUREMENT");
  writer->dxfInt(70, unit == MeasureUnit::Inches ? 0 : 1);
  writer->dxfString(9, "$DWGCODEPAGE");
  writer->dxfString(3, "ANSI_1252");
  writer->sectionEnd();
  WriteTables(dxf, *writer);
  WriteEntities(dxf, *writer, drawing);
  dxf.writeObjects(*writer);
  dxf.writeObjectsEnd(*writer);
  writer->dxfEOF();
  writer->close();
  if (writer->openFailed()) throw std::runtime_error("DXF: the drawing could not be written in memory");
  writer.reset();
  return WithObjectOwners(file.Bytes());
}

}  // namespace talvo
