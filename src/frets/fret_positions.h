// The workshop command's request and its fret positions, as values: the screen's rounded
// marks from the screen's own generator, and the exact distances from the closed form.
#pragma once

#include <string>
#include <vector>

#include "entry/request_state.h"

namespace talvo {

enum class DulcimerScale { None, Short, Long };

// A length as the user gave it: its value, its unit and its text ("25 1/2in").
struct GivenLength {
  double value = 0;
  float single = 0;  // the value as the full-screen program would hold it

  MeasureUnit unit = MeasureUnit::Inches;
  std::string text;
};

struct WorkshopRequest {
  Configuration configuration = Configuration::Chromatic;
  int fretCount = 24;  // every fret, the added ones of the modified diatonic included
  DulcimerScale dulcimerScale = DulcimerScale::None;  // the preset that gave the count, if any
  GivenLength scale;
  MeasureUnit outputUnit = MeasureUnit::Inches;
};

// One row: the nut (fret 0) or a fret. Distances are from the bridge or from the nut, in
// the output unit unless named in millimetres.
struct FretPosition {
  int fret = 0;
  std::string label;  // the screen's label without its dots, in UTF-8: "7", "6½"; "nut"
  int semitones = 0;  // from the nut
  double fromBridge = 0;
  double fromNut = 0;
  double spacing = 0;  // from the row before; 0 for the nut
  double fromBridgeMm = 0;
  double fromNutMm = 0;
  std::string shown;  // the screen's mark as a person writes it: "22 23/32", "64.78", "614"
  double shownValue = 0;
  // The shown mark against the exact one: exact minus shown distance from the bridge, and
  // 1200 log2(exact / shown). Positive: cut at the mark, the fret plays sharp.
  double errorMm = 0;
  double errorCents = 0;
};

double MillimetresPer(MeasureUnit unit);
const char* UnitSymbol(MeasureUnit unit);  // "in", "cm", "mm"
const char* ConfigurationWord(Configuration configuration);  // "diatonic", "modified", "chromatic"

// The scale length converted to the output unit: in double for the exact distances, and
// as the single the generator walks from (the screen's own where no conversion is needed).
double ScaleInOutputUnit(const WorkshopRequest& request);
float ScaleSingleInOutputUnit(const WorkshopRequest& request);

// The nut and then every fret, in fret order.
std::vector<FretPosition> FretPositionsOf(const WorkshopRequest& request);

}  // namespace talvo
