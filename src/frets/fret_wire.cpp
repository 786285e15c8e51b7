// Reading fret wire: every figure within what fret wire is, and its source given.
#include "frets/fret_wire.h"

#include <algorithm>
#include <tuple>

#include "measure/length_reader.h"
#include "measure/outside_text.h"

namespace talvo {
namespace {

// ReadFretWires matches this header whole, and WireOf takes its fields by position in the same
// order, so a change of columns must reach both and the count of 6.
constexpr std::string_view kWireHeader = "name,crown_width,crown_height,tang_width,tang_depth,source";

// From a mandolin's narrowest wire to a bass's jumbo, and tangs of every wire sold.
constexpr LengthRange kCrownWidthRange{0.5, 6}, kCrownHeightRange{0.2, 3}, kTangWidthRange{0.2, 1.5},
    kTangDepthRange{0.5, 4};

// Stops at the first fault and names no line, since ReadFretWires adds the number.
Checked<FretWire> WireOf(std::string_view line) {
  const std::vector<std::string_view> fields = TrimmedItems(line);
  if (fields.size() != 6)
    return Refusal{.why = "has " + std::to_string(fields.size()) + " fields, not the 6 of " + std::string(kWireHeader)};
  FretWire wire;
  wire.name = std::string(fields[0]);
  // A name that PrintableText would alter is refused rather than altered, so WireNamed finds it
  // exactly as the file spells it.
  if (wire.name.empty() || PrintableText(wire.name) != wire.name)
    return Refusal{.why = "the name " + QuotedText(fields[0]) + " is empty or not printable text"};
  // Each tuple carries a pointer to its member, so the loop fills `wire` even though the bindings
  // are const.
  for (const auto& [text, what, range, value] :
       {std::tuple{fields[1], "crown width", kCrownWidthRange, &wire.crownWidth},
        std::tuple{fields[2], "crown height", kCrownHeightRange, &wire.crownHeight},
        std::tuple{fields[3], "tang width", kTangWidthRange, &wire.tangWidth},
        std::tuple{fields[4], "tang depth", kTangDepthRange, &wire.tangDepth}}) {
    const auto length = BoundedLength(text, range);
    if (!length) return Refusal{.why = std::string("the ") + what + " " + length.refusal().why};
    *value = *length;
  }
  // The ranges overlap, so they can't ensure this: a tang of 1.2 and a crown of 0.8 each pass
  // their own. Equal widths are refused too.
  if (wire.tangWidth >= wire.crownWidth) return Refusal{.why = "the tang is not narrower than the crown"};
  wire.source = PrintableText(fields[5]);
  if (wire.source.empty()) return Refusal{.why = "the source is missing: name the data sheet the figures come from"};
  return wire;
}

}  // namespace

Checked<std::vector<FretWire>> ReadFretWires(std::string_view text) {
  const auto lines = CsvLinesOf(text, kLargestWireFile);
  if (!lines) return lines.refusal();
  std::vector<FretWire> wires;
  bool header = false;
  for (const auto& [number, line] : *lines) {
    if (!header) {
      if (line != kWireHeader) return AtLine(number, "the header is not " + std::string(kWireHeader));
      header = true;
      continue;
    }
    const auto wire = WireOf(line);
    if (!wire) return AtLine(number, wire.refusal().why);
    // Names stay unique, so the first match in WireNamed is the only one.
    if (std::any_of(wires.begin(), wires.end(), [&](const FretWire& other) { return other.name == wire->name; }))
      return AtLine(number, "the wire " + QuotedText(wire->name) + " is given twice");
    // Tested before the push: the 500th wire is kept and the 501st refused. The message spells the
    // number out, so it must change with kMostWires.
    if (wires.size() == kMostWires) return AtLine(number, "a file has 500 wires at most");
    wires.push_back(*wire);
  }
  // No single line is at fault here, hence 0; `header` tells a file with only its header from one
  // without.
  if (wires.empty())
    return AtLine(0, header ? "the file has no wire" : "the file has no header " + std::string(kWireHeader));
  return wires;
}

Checked<FretWire> WireNamed(const std::vector<FretWire>& wires, std::string_view name) {
  for (const FretWire& wire : wires) {
    if (wire.name == name) return wire;
  }
  constexpr std::size_t kNamesShown = 10;
  std::string names;
  // Of 12 wires the first ten are listed, then ", ..."; exactly ten are listed without it.
  for (std::size_t i = 0; i < wires.size() && i < kNamesShown; ++i) names += (i == 0 ? "" : ", ") + wires[i].name;
  if (wires.size() > kNamesShown) names += ", ...";
  return Refusal{.why = QuotedText(name) + " is not a wire of the file: " + names};
}

}  // namespace talvo
