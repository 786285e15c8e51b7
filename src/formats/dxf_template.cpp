// The DXF template through dxflib: lines on named layers, in the output unit with full
// precision, the nut on x = 0 and the board along +x, every fret a LINE parallel to y.
#include <dxflib/dl_dxf.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

void WriteEntities(DL_Dxf& dxf, DL_WriterA& writer, const BoardDrawing& drawing) {
  writer.sectionEntities();
  for (const BoardLine& line : drawing.lines) {
    dxf.writeLine(writer, DL_LineData(line.x1, line.y1, 0.0, line.x2, line.y2, 0.0),
                  DL_Attributes(LayerName(line.layer), 256, -1, "BYLAYER", 1.0));
  }
  // Labels run across the board, at 90 degrees to the x axis.
  const auto addText = [&](double x, double y, double heightMm, const std::string& text) {
    const double height = heightMm / drawing.unitMm;
    dxf.writeText(writer, DL_TextData(x, y, 0.0, x, y, 0.0, height, 1.0, 0, 0, 0, text, "Standard", 90.0),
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
  writer->sectionEnd();
  WriteTables(dxf, *writer);
  WriteEntities(dxf, *writer, drawing);
  dxf.writeObjects(*writer);
  dxf.writeObjectsEnd(*writer);
  writer->dxfEOF();
  writer->close();
  if (writer->openFailed()) throw std::runtime_error("DXF: the drawing could not be written in memory");
  writer.reset();
  return file.Bytes();
}

}  // namespace talvo
