// The board's solid: OpenCASCADE's prisms, cylinder or cone and booleans, checked to be one
// valid solid before it is written.
#include "solid/board_model.h"

#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Writer.hxx>
#include <Standard_Failure.hxx>
#include <StlAPI_Writer.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>

#include "measure/number_text.h"

namespace talvo {
namespace {

// Room past the board's ends and over its crown, so that no face of a tool lies on one of
// the board's: booleans are surest where surfaces cross.
constexpr double kToolRoomMm = 1;
// The STL's facets may turn this much between neighbours, in radians, as well as keep to
// the chordal tolerance.
constexpr double kAngularDeflection = 0.5;

TopoDS_Shape Prism(const std::vector<BoardPoint>& outline, double bottom, double top) {
  BRepBuilderAPI_MakePolygon polygon;
  for (const BoardPoint point : outline) polygon.Add(gp_Pnt(point.x, point.y, bottom));
  polygon.Close();
  const BRepBuilderAPI_MakeFace face(polygon.Wire(), true);
  return BRepPrimAPI_MakePrism(face.Face(), gp_Vec(0, 0, top - bottom)).Shape();
}

struct Span {
  double from, to;
};

// The x the outline reaches either way.
Span SpanOf(const std::vector<BoardPoint>& outline) {
  Span span{outline.front().x, outline.front().x};
  for (const BoardPoint point : outline) span = {std::min(span.from, point.x), std::max(span.to, point.x)};
  return span;
}

// Everything under the top, its crown at `crown`: a cylinder along the centre line, or the
// cone whose axis passes R(x) under the crown at every x, falling by the radius's growth k a
// millimetre; square to the axis there its radius is R(x) sqrt(1 + k²). Its end faces are
// square to the axis and so lean by k: each end is placed where its face clears the board
// from under it to over it, never past the apex.
TopoDS_Shape UnderTop(const BoardSolid& solid, double crown, Span board) {
  const BoardRadius& radius = *solid.radius;
  const double k = RadiusGrowth(radius, solid.endMm), nut = radius.atNut.Mm();
  const auto at = [&](double x) { return RadiusAtMm(radius, x, solid.endMm); };
  if (k == 0) {
    const double from = board.from - kToolRoomMm, to = board.to + kToolRoomMm;
    return BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(from, 0, crown - nut), gp_Dir(1, 0, 0)), nut, to - from).Shape();
  }
  // The face through the axis at x meets height z at x + k (z - crown + R(x)).
  const double low = -kToolRoomMm, high = solid.thicknessMm + kToolRoomMm;
  const auto placed = [&](double clear, double z) { return (clear - k * (z - crown + nut)) / (1 + k * k); };
  double from = std::min(placed(board.from - kToolRoomMm, low), placed(board.from - kToolRoomMm, high));
  double to = std::max(placed(board.to + kToolRoomMm, low), placed(board.to + kToolRoomMm, high));
  if (k > 0) from = std::max(from, -nut / k);
  if (k < 0) to = std::min(to, -nut / k);
  const double n = std::sqrt(1 + k * k);
  return BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(from, 0, crown - at(from)), gp_Dir(1, 0, -k)), at(from) * n, at(to) * n,
                              (to - from) * n)
      .Shape();
}

TopTools_ListOfShape ListOf(const std::vector<TopoDS_Shape>& shapes) {
  TopTools_ListOfShape list;
  for (const TopoDS_Shape& shape : shapes) list.Append(shape);
  return list;
}

// `arguments` less `tools`, all in one boolean.
TopoDS_Shape Cut(const std::vector<TopoDS_Shape>& arguments, const std::vector<TopoDS_Shape>& tools) {
  BRepAlgoAPI_Cut cut;
  cut.SetArguments(ListOf(arguments));
  cut.SetTools(ListOf(tools));
  cut.Build();
  if (!cut.IsDone()) throw Standard_Failure("a boolean cut failed");
  return cut.Shape();
}

TopoDS_Shape BoardShapeOf(const BoardSolid& solid) {
  const Span board = SpanOf(solid.outline);
  const double top = solid.thicknessMm + kToolRoomMm;
  TopoDS_Shape blank = Prism(solid.outline, 0, solid.radius ? top : solid.thicknessMm);
  if (solid.radius) {
    BRepAlgoAPI_Common common(blank, UnderTop(solid, solid.thicknessMm, board));
    if (!common.IsDone()) throw Standard_Failure("the top could not be cut to its radius");
    blank = common.Shape();
  }
  // The walls of every cut, grouped by depth; from below the board, or on a flat board from
  // the floor.
  std::map<double, std::vector<TopoDS_Shape>> byDepth;
  const auto from = [&](double depth) { return solid.radius ? -kToolRoomMm : solid.thicknessMm - depth; };
  for (const SolidSlot& slot : solid.slots)
    byDepth[slot.depthMm].push_back(Prism(slot.outline, from(slot.depthMm), top));
  for (const SolidHole& hole : solid.holes) {
    const double bottom = from(hole.depthMm);
    byDepth[hole.depthMm].push_back(
        BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(hole.centre.x, hole.centre.y, bottom), gp_Dir(0, 0, 1)),
                                 hole.diameterMm / 2, top - bottom)
            .Shape());
  }
  // Under a radius, each depth's walls are cut off at their floor in one boolean.
  std::vector<TopoDS_Shape> cuts;
  for (const auto& [depth, walls] : byDepth) {
    if (!solid.radius) {
      cuts.insert(cuts.end(), walls.begin(), walls.end());
      continue;
    }
    cuts.push_back(Cut(walls, {UnderTop(solid, solid.thicknessMm - depth, board)}));
  }
  return cuts.empty() ? blank : Cut({blank}, cuts);
}

// The one solid of a shape, which a boolean hands back inside a compound.
std::optional<TopoDS_Shape> OneSolid(const TopoDS_Shape& shape) {
  std::vector<TopoDS_Shape> solids;
  for (TopExp_Explorer each(shape, TopAbs_SOLID); each.More(); each.Next()) solids.push_back(each.Current());
  if (solids.size() != 1) return std::nullopt;
  return solids.front();
}

// STEP's strings are ASCII.
std::string AsciiOf(const std::string& text) {
  std::string out;
  for (const char c : text) out += (c >= ' ' && c <= '~' && c != '\'') ? c : '?';
  return out;
}

std::optional<std::string> WriteStep(const TopoDS_Shape& shape, const std::string& title, const std::string& path) {
  STEPControl_Writer writer;
  Interface_Static::SetCVal("write.step.unit", "MM");
  Interface_Static::SetCVal("write.step.product.name", AsciiOf(title).c_str());
  if (writer.Transfer(shape, STEPControl_ManifoldSolidBrep) != IFSelect_RetDone)
    return "the solid could not be put in STEP";
  if (writer.Write(path.c_str()) != IFSelect_RetDone) return "the STEP could not be written";
  return std::nullopt;
}

std::optional<std::string> WriteStl(const TopoDS_Shape& shape, const std::string& path) {
  BRepMesh_IncrementalMesh mesh(shape, kChordalToleranceMm, false, kAngularDeflection, true);
  if (!mesh.IsDone()) return "the solid could not be meshed";
  StlAPI_Writer writer;
  writer.ASCIIMode() = false;
  if (!writer.Write(shape, path.c_str())) return "the STL could not be written";
  // The header says what the numbers are, which an STL cannot otherwise: not "solid", which
  // would make some readers take it for a text STL.
  std::string header = "TALVO fretboard, millimetres, chordal tolerance " + FixedNumber(kChordalToleranceMm, 2) + " mm";
  header.resize(80, ' ');
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.write(header.data(), static_cast<std::streamsize>(header.size()));
  if (!file) return "the STL could not be written";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> WriteBoardSolid(const BoardSolid& solid, SolidFormat format, const std::string& path) {
  try {
    const std::optional<TopoDS_Shape> shape = OneSolid(BoardShapeOf(solid));
    if (!shape) return "the board did not come out as one solid";
    if (!BRepCheck_Analyzer(*shape).IsValid()) return "the board's solid is not valid";
    return format == SolidFormat::Step ? WriteStep(*shape, solid.title, path) : WriteStl(*shape, path);
  } catch (const Standard_Failure& failure) {
    return std::string("the board's solid could not be made: ") + failure.GetMessageString();
  }
}

}  // namespace talvo
