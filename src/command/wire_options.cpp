// The fret wire a board's slots are cut for: read from its file, checked against the frets.
#include <string>
#include <vector>

#include "command/request_options.h"
#include "frets/option_names.h"
#include "measure/length_reader.h"

namespace talvo {

namespace {

constexpr LengthRange kSlotClearanceRange{0, 0.5, true};
constexpr Length kSlotClearanceUnlessTold = 0.03_mm;  // within the 0.001 to 0.002 in makers cut over the tang
constexpr Length kWireDepthMargin = 0.2_mm;           // below the tang's barb, for the glue and the dust
constexpr double kLeastCrownGapMm = 1;                // between two crowns, for a fingertip

Checked<FretWire> WireOfTexts(const RequestTexts& texts) {
  if (!texts.board.wireFile)
    return Refusal{kWireOption, std::string("names a wire of a ") + kWireFileOption + ": give the file"};
  const auto wires = WireFileOption(*texts.board.wireFile, texts.givenFiles);
  if (!wires) return wires.refusal().For(kWireFileOption);
  if (texts.board.wire) {
    auto wire = WireNamed(*wires, *texts.board.wire);
    if (!wire) return wire.refusal().For(kWireOption);
    return wire;
  }
  if (wires->size() > 1)
    return Refusal{kWireFileOption, "gives " + std::to_string(wires->size()) + " wires: name one with " + kWireOption};
  return wires->front();
}

}  // namespace

std::optional<Refusal> ApplyWire(const RequestTexts& texts, WorkshopRequest& request) {
  const BoardTexts& board = texts.board;
  if (!board.wireFile && !board.wire) {
    if (board.slotClearance) return Refusal{kSlotClearanceOption, std::string("is for ") + kWireFileOption};
    return std::nullopt;
  }
  if (board.tang || board.tangDepth) {
    return Refusal{board.tang ? kTangOption : kTangDepthOption,
                   std::string("the wire gives the tang: not with ") + kWireFileOption};
  }
  const auto wire = WireOfTexts(texts);
  if (!wire) return wire.refusal();
  Length clearance = kSlotClearanceUnlessTold;
  if (board.slotClearance) {
    const auto given = BoundedLength(*board.slotClearance, kSlotClearanceRange);
    if (!given) return given.refusal().For(kSlotClearanceOption);
    clearance = *given;
  }
  request.board.wire = *wire;
  request.board.tang = wire->tangWidth + clearance;
  request.board.tangDepth = wire->tangDepth + kWireDepthMargin;
  return std::nullopt;
}

}  // namespace talvo
