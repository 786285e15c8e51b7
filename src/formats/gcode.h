// Fret slots as G-code for a CNC router: one pass plan a slot along its fret line, each
// pass following the board's radius (or a compound radius, a cone) down to the slot's
// depth below the surface, the tool at a safe height between slots; for LinuxCNC or grbl,
// split into jobs where the board is longer than the machine's travel.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "frets/design.h"

namespace talvo {

enum class GcodeDialect { LinuxCnc, Grbl };
inline constexpr std::array<Named<GcodeDialect>, 2> kDialectWords = {
    {{GcodeDialect::LinuxCnc, "linuxcnc", "LinuxCNC"}, {GcodeDialect::Grbl, "grbl", "grbl"}}};

struct GcodeOptions {
  GcodeDialect dialect = GcodeDialect::LinuxCnc;
  Length tool;
  double feedMmPerMinute = 300;
  double plungeMmPerMinute = 100;
  Length passDepth = 0.5_mm;
  Length safeHeight = 5_mm;
  Length clearance = 1_mm;                  // rapid moves stop this far above the surface
  Length slotDepth = kSlotDepthUnlessTold;  // below the surface: the tang's depth
  std::optional<Length> radiusAtNut;        // none: a flat board
  std::optional<Length> radiusAtEnd;        // a compound radius, linear to the board's end
  std::optional<Length> maxTravel;          // the machine's X travel
  Length stripWidth = 60_mm;                // a board without strings: the strip's width
};

// A point as the machine's program is figured: the board's coordinates, in millimetres.
struct MachinePoint {
  double x = 0;
  double y = 0;
};

// A slot from one end to the other, straight or through its bends; one of a fret's
// fretlets, where it has them.
struct SlotPath {
  std::string label;
  std::vector<MachinePoint> path;
  std::size_t fret = 0;  // the positions' index: a fret's fretlets share it
  MachinePoint From() const { return path.front(); }
  MachinePoint To() const { return path.back(); }
};

// Every slot of the board, fret by fret, each from its bass end to its treble end, short
// of the edges by the slot stop and, where it stops short, by the tool's radius too.
std::vector<SlotPath> SlotPathsOf(const Design& design, const GcodeOptions& options);

// The surface's height at a point (0 on the centre line, below it elsewhere).
double SurfaceMm(const GcodeOptions& options, double boardEndMm, MachinePoint at);

// Where the program's X0 is, in millimetres along the board's x: where the nut (or the
// zero fret) crosses the centre line, as the program's comment says.
double WorkZeroXMm(const Design& design);

// The program's unit: inches for a board in inches, else millimetres.
MeasureUnit ProgramUnit(MeasureUnit outputUnit);

// The passes a slot takes, and the program's lines (about: its moves) for these slots.
int PassesOf(const GcodeOptions& options);
std::size_t ProgramLinesOf(const std::vector<SlotPath>& slots, const GcodeOptions& options);

std::string GcodeOf(const Design& design, const GcodeOptions& options);

}  // namespace talvo
