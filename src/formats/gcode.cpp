// The slots' G-code: millimetres inside, written in millimetres or, for an inch board, in
// inches.
#include "formats/gcode.h"

#include <algorithm>
#include <cmath>

#include "formats/table_formats.h"
#include "version.h"

namespace talvo {
namespace {

constexpr double kChordErrorMm = 0.008;  // under the 0.01 mm a slot's depth may stray
constexpr std::size_t kCommentWidth = 70;  // grbl reads lines of 80 characters at most

BoardPoint Scaled(BoardPoint point, double by) { return {point.x * by, point.y * by}; }

BoardPoint Between(BoardPoint a, BoardPoint b, double share) { return {a.x + (b.x - a.x) * share, a.y + (b.y - a.y) * share}; }

// The slot shortened at each end by `by`.
SlotPath Inset(SlotPath slot, double by) {
  const double length = std::hypot(slot.to.x - slot.from.x, slot.to.y - slot.from.y);
  const BoardPoint from = Between(slot.from, slot.to, by / length), to = Between(slot.to, slot.from, by / length);
  return {slot.label, from, to};
}

// Where the slot crosses the centre line.
BoardPoint OnCentre(const SlotPath& slot) {
  if (slot.to.y == slot.from.y) return slot.from;
  return Between(slot.from, slot.to, -slot.from.y / (slot.to.y - slot.from.y));
}

// A comment as both dialects read it: ASCII ("6 1/2" for "6½"), no parentheses inside, no
// line breaks, lines short enough for grbl's buffer.
std::string Comment(const std::string& text) {
  std::string clean;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char character = text[i];
    if (text.compare(i, 2, "\xC2\xBD") == 0) {
      clean += " 1/2";
      ++i;
    } else if (static_cast<unsigned char>(character) >= 0x80 || character < 0x20) {
      clean += static_cast<unsigned char>(character) >= 0xC0 || character < 0x20 ? "?" : "";
    } else {
      clean += character == '(' ? '[' : character == ')' ? ']' : character;
    }
  }
  std::string lines;
  while (!clean.empty()) {
    std::size_t cut = clean.size();
    if (cut > kCommentWidth) {
      cut = clean.rfind(' ', kCommentWidth);
      if (cut == std::string::npos || cut == 0) cut = kCommentWidth;
    }
    lines += "(" + clean.substr(0, cut) + ")\n";
    clean.erase(0, cut);
    if (!clean.empty() && clean.front() == ' ') clean.erase(0, 1);
  }
  return lines;
}

struct Job {
  std::size_t first, last;  // slots [first, last)
  double zeroXMm;
};

double LeastX(const SlotPath& slot) { return std::min(slot.from.x, slot.to.x); }
double MostX(const SlotPath& slot) { return std::max(slot.from.x, slot.to.x); }

// As many slots a job as the travel takes: the first job zeroed at the nut, each other on
// the centre of its first slot.
std::vector<Job> JobsOf(const std::vector<SlotPath>& slots, std::optional<double> travelMm) {
  std::vector<Job> jobs;
  for (std::size_t first = 0; first < slots.size();) {
    const double zero = jobs.empty() ? 0 : OnCentre(slots[first]).x;
    double least = std::min(zero, LeastX(slots[first])), most = MostX(slots[first]);
    std::size_t last = first + 1;
    while (last < slots.size() && (!travelMm || std::max(most, MostX(slots[last])) - std::min(least, LeastX(slots[last])) <= *travelMm)) {
      least = std::min(least, LeastX(slots[last]));
      most = std::max(most, MostX(slots[last]));
      ++last;
    }
    jobs.push_back({first, last, zero});
    first = last;
  }
  return jobs;
}

// Numbers in the program's unit, to a ten-thousandth of a millimetre or better, without
// trailing zeros.
struct Writer {
  double mmPerUnit;
  int decimals;
  std::string text;
  std::string Number(double millimetres) const {
    std::string number = FixedNumber(millimetres / mmPerUnit, decimals);
    while (number.back() == '0') number.pop_back();
    if (number.back() == '.') number.pop_back();
    return number == "-0" ? "0" : number;
  }
  void Line(const std::string& line) { text += line + "\n"; }
};

struct Context {
  const GcodeOptions& options;
  double boardEndMm;
  double zeroXMm;
};

std::string Point(const Writer& out, const Context& context, BoardPoint at, double z) {
  return "X" + out.Number(at.x - context.zeroXMm) + " Y" + out.Number(at.y) + " Z" + out.Number(z);
}

// The slot's passes, each plunged at one end and cut to the other, the direction turning
// every pass; the depth below the surface sampled so that no chord strays 0.01 mm.
void WriteSlot(Writer& out, const Context& context, const SlotPath& slot) {
  const GcodeOptions& options = context.options;
  const double leastRadius = std::min(options.radiusAtNutMm.value_or(1e12), options.radiusAtEndMm.value_or(1e12));
  const double step = std::sqrt(8 * leastRadius * kChordErrorMm);
  const auto samples = static_cast<std::size_t>(std::max(1.0, std::ceil(std::abs(slot.to.y - slot.from.y) / step)));
  const auto surface = [&](BoardPoint at) { return SurfaceMm(options, context.boardEndMm, at); };
  out.text += Comment("fret " + slot.label + ": from " + out.Number(slot.from.x) + "," + out.Number(slot.from.y) + " to " +
                      out.Number(slot.to.x) + "," + out.Number(slot.to.y));
  out.Line("G0 Z" + out.Number(options.safeHeightMm));
  out.Line("G0 X" + out.Number(slot.from.x - context.zeroXMm) + " Y" + out.Number(slot.from.y));
  out.Line("G0 Z" + out.Number(surface(slot.from)));
  const auto passes = static_cast<int>(std::ceil(options.slotDepthMm / options.passDepthMm - 1e-9));
  for (int pass = 1; pass <= passes; ++pass) {
    const double depth = std::min(pass * options.passDepthMm, options.slotDepthMm);
    const bool forward = pass % 2 == 1;
    const BoardPoint start = forward ? slot.from : slot.to, end = forward ? slot.to : slot.from;
    out.Line("G1 Z" + out.Number(surface(start) - depth) + " F" + out.Number(options.plungeMmPerMinute));
    for (std::size_t i = 1; i <= samples; ++i) {
      const BoardPoint at = Between(start, end, static_cast<double>(i) / static_cast<double>(samples));
      out.Line("G1 " + Point(out, context, at, surface(at) - depth) + (i == 1 ? " F" + out.Number(options.feedMmPerMinute) : ""));
    }
  }
  out.Line("G0 Z" + out.Number(options.safeHeightMm));
}

std::string RadiusText(const GcodeOptions& options, const Writer& out, const std::string& unit) {
  if (!options.radiusAtNutMm) return "a flat board";
  if (!options.radiusAtEndMm) return "a radius of " + out.Number(*options.radiusAtNutMm) + " " + unit;
  return "a compound radius, " + out.Number(*options.radiusAtNutMm) + " " + unit + " at the nut to " +
         out.Number(*options.radiusAtEndMm) + " " + unit + " at the board's end, linear along the board";
}

void WriteHeader(Writer& out, const WorkshopRequest& request, const GcodeOptions& options, std::size_t jobs) {
  const std::string unit = out.mmPerUnit == 1 ? "mm" : "in";
  out.text += Comment("TALVO " + std::string(kVersion) + " fret slots: " + RequestTitle(request));
  out.text += Comment("work zero: X along the board from the nut, Y across it from the centre line (the bass side -Y), Z from "
                      "the board's top on the centre line; " + unit + ", absolute");
  out.text += Comment("tool " + out.Number(options.toolMm) + " " + unit + ", feed " + out.Number(options.feedMmPerMinute) + " and plunge " +
                      out.Number(options.plungeMmPerMinute) + " " + unit + "/min, passes of " + out.Number(options.passDepthMm) +
                      " to " + out.Number(options.slotDepthMm) + " " + unit + " below the surface, safe height " +
                      out.Number(options.safeHeightMm) + " " + unit);
  out.text += Comment("the slot bottoms follow " + RadiusText(options, out, unit) + "; each slot is reached by a rapid move down "
                      "to the surface at its start");
  out.text += Comment("start the spindle before running; " +
                      (jobs > 1 ? std::to_string(jobs) + " jobs, each after a pause to move the board and zero X again"
                                : std::string("one job")));
  const bool inches = out.mmPerUnit != 1;
  if (options.dialect == GcodeDialect::LinuxCnc) {
    out.Line(std::string(inches ? "G20" : "G21") + " G90 G17 G94 G64 P" + out.Number(0.01));
  } else {
    out.Line(std::string(inches ? "G20" : "G21") + " G90 G17 G94");
  }
}

}  // namespace

double BoardEndMm(const WorkshopRequest& request, const std::vector<FretPosition>& positions) {
  if (!HasBoard(request)) return ScaleInOutputUnit(request) * MillimetresPer(request.outputUnit);
  const Fretboard board = FretboardOf(request, positions);
  const CrossLine& end = board.end;
  const double share = -end.bassEnd.y / (end.trebleEnd.y - end.bassEnd.y);
  return (end.bassEnd.x + (end.trebleEnd.x - end.bassEnd.x) * share) * MillimetresPer(request.outputUnit);
}

double SurfaceMm(const GcodeOptions& options, double boardEndMm, BoardPoint atMm) {
  if (!options.radiusAtNutMm) return 0;
  const double nut = *options.radiusAtNutMm, end = options.radiusAtEndMm.value_or(nut);
  // Linear from the nut to the board's end, and held beyond them (a fanned slot's bass end
  // may stand before the nut), so that it never drops below either end's.
  const double radius = nut + (end - nut) * std::clamp(atMm.x / boardEndMm, 0.0, 1.0);
  return -(radius - std::sqrt(radius * radius - atMm.y * atMm.y));
}

std::vector<SlotPath> SlotPathsOf(const WorkshopRequest& request, const std::vector<FretPosition>& positions, const GcodeOptions& options) {
  const double millimetres = MillimetresPer(request.outputUnit);
  std::vector<SlotPath> slots;
  if (!HasBoard(request)) {
    for (std::size_t i = 1; i < positions.size(); ++i) {
      const double x = positions[i].fromNutMm;
      slots.push_back({positions[i].label, {x, -options.stripWidthMm / 2}, {x, options.stripWidthMm / 2}});
    }
    return slots;
  }
  const Fretboard board = FretboardOf(request, positions);
  for (std::size_t i = request.board.zeroFretMm ? 0 : 1; i < board.frets.size(); ++i) {
    const BoardFret& fret = board.frets[i];
    SlotPath slot{i == 0 ? "0" : fret.label, Scaled(fret.bassSlotEnd, millimetres), Scaled(fret.trebleSlotEnd, millimetres)};
    slots.push_back(request.board.slotStopMm > 0 ? Inset(slot, options.toolMm / 2) : slot);
  }
  return slots;
}

std::string GcodeOf(const WorkshopRequest& request, const std::vector<FretPosition>& positions, const GcodeOptions& options) {
  const bool inches = request.outputUnit == MeasureUnit::Inches;
  Writer out{inches ? 25.4 : 1, inches ? 5 : 4, {}};
  const std::vector<SlotPath> slots = SlotPathsOf(request, positions, options);
  const std::vector<Job> jobs = JobsOf(slots, options.maxTravelMm);
  const double boardEnd = BoardEndMm(request, positions);
  WriteHeader(out, request, options, jobs.size());
  for (std::size_t j = 0; j < jobs.size(); ++j) {
    const Job& job = jobs[j];
    if (jobs.size() > 1) {
      const std::string where = j == 0 ? std::string("the nut on the centre line")
                                       : "fret " + slots[job.first].label + "'s slot on the centre line, " +
                                             out.Number(job.zeroXMm) + (inches ? " in" : " mm") + " from the nut";
      out.text += Comment("job " + std::to_string(j + 1) + " of " + std::to_string(jobs.size()) + ": frets " + slots[job.first].label +
                          " to " + slots[job.last - 1].label + "; X zero at " + where);
      if (j > 0) {
        out.Line("G0 Z" + out.Number(options.safeHeightMm));
        out.Line("M0");
      }
    }
    const Context context{options, boardEnd, job.zeroXMm};
    for (std::size_t i = job.first; i < job.last; ++i) WriteSlot(out, context, slots[i]);
  }
  out.Line("M2");
  return out.text;
}

}  // namespace talvo
