// A request worked out once: its positions, its board and its intonation, each checked,
// so that every writer takes the same figures and none works them out again.
#pragma once

#include <optional>
#include <vector>

#include "frets/compensation.h"
#include "frets/fret_positions.h"
#include "frets/fretboard.h"
#include "measure/refusal.h"

namespace talvo {

struct Design {
  WorkshopRequest request;
  std::vector<FretPosition> positions;         // the nut and every fret
  std::optional<Fretboard> board;              // a board with strings; none for a plain strip
  std::optional<IntonationResult> intonation;  // where the request asks for intonation
  // Gut frets without a string set: what each fret's height adds to a typical nylon string's
  // note, from fret 1; none otherwise.
  std::vector<double> fretHeightCents;
  MeasureUnit Unit() const { return request.outputUnit; }
};

// The design, or the first late check that refuses it: a fret at the bridge, a board end
// that leaves frets off, a board with no width or no room for its markers or slots, a
// setback no string set should need.
Checked<Design> DesignOf(WorkshopRequest request);

// The board's end along the centre line, in millimetres (a strip's: the bridge): where a
// compound radius reaches its second value.
double BoardEndMm(const Design& design);

}  // namespace talvo
