// The slots' G-code: millimetres inside, written in millimetres or, for an inch board, in
// inches.
#include "formats/gcode.h"

#include <algorithm>
#include <cmath>

#include "formats/page_layout.h"
#include "formats/table_formats.h"
#include "frets/board_radius.h"
#include "frets/fret_slots.h"
#include "version.h"

namespace talvo {
namespace {

constexpr double kChordErrorMm = 0.008;    // under the 0.01 mm a slot's depth may stray
constexpr std::size_t kCommentWidth = 70;  // grbl reads lines of 80 characters at most

// Only the unit changes here: y = 0 must already be the centre line, since nothing is subtracted.
MachinePoint OnMachine(BoardPoint point, MeasureUnit unit) {
  return {InMillimetres(point.x, unit), InMillimetres(point.y, unit)};
}

// Where the line from a to b crosses the centre line.
template <typename Point>
Point OnCentre(Point a, Point b) {
  // A line that runs along the centre line, or has no length, would divide by zero below, so its
  // first point answers.
  if (b.y == a.y) return a;
  // The fraction of the way from a to b at which y reaches 0: from y = -30 to y = 20 it is 30 / 50
  // = 0.6.
  return Between(a, b, -a.y / (b.y - a.y));
}

// Only the two ends count, so for a bent slot this is where the straight line between them
// crosses, whatever the bends do.
MachinePoint OnCentre(const SlotPath& slot) { return OnCentre(slot.From(), slot.To()); }

// A text as both dialects read it in a comment: ASCII ("6 1/2" for "6½"), no
// parentheses inside, no line breaks.
std::string CommentText(const std::string& text) {
  std::string clean;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char character = text[i];
    // The half sign is two bytes in UTF-8, so it is matched as a pair before the test for other
    // non-ASCII bytes, and the extra step skips its second byte.
    if (text.compare(i, 2, "\xC2\xBD") == 0) {
      clean += " 1/2";
      ++i;
    } else if (static_cast<unsigned char>(character) >= 0x80 || character < 0x20) {
      clean += static_cast<unsigned char>(character) >= 0xC0 || character < 0x20 ? "?" : "";
    } else {
      // A closing parenthesis would end the comment early and leave the rest of the text to be
      // read as commands.
      clean += character == '(' ? '[' : character == ')' ? ']' : character;
    }
  }
  return clean;
}

// A comment in lines short enough for grbl's buffer, broken after a comma where it must
// be, so that a phrase stays on its line; a phrase longer than a line is broken at a space.
std::string Comment(const std::string& text) {
  std::string lines;
  for (std::string line :
       WrappedAtCommas({CommentText(text)}, [](const std::string& piece) { return piece.size() <= kCommentWidth; })) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    // What still exceeds the width has no comma to break at. Each turn cuts off at most 70
    // characters, which the parentheses make 72, within grbl's 80.
    while (line.size() > kCommentWidth) {
      std::size_t cut = line.rfind(' ', kCommentWidth);
      // With no space to cut at, or only a leading one, the word itself is split at the full
      // width, so that no empty comment is written.
      if (cut == std::string::npos || cut == 0) cut = kCommentWidth;
      lines += "(" + line.substr(0, cut) + ")\n";
      // A space at the cut is dropped with the break; any other character there belongs to the
      // text and starts the next line.
      line.erase(0, line[cut] == ' ' ? cut + 1 : cut);
    }
    lines += "(" + line + ")\n";
  }
  return lines;
}

// A run of neighbouring slots cut without moving the board. zeroXMm is the board's x that the
// program calls X0 during the run.
struct Job {
  std::size_t first, last;  // slots [first, last)
  double zeroXMm;
};

// Every point is looked at, because a slanted or bent slot may reach furthest at either end or at
// a bend. The path must not be empty.
double LeastX(const SlotPath& slot) {
  return std::min_element(slot.path.begin(), slot.path.end(), [](MachinePoint a, MachinePoint b) { return a.x < b.x; })
      ->x;
}
double MostX(const SlotPath& slot) {
  return std::max_element(slot.path.begin(), slot.path.end(), [](MachinePoint a, MachinePoint b) { return a.x < b.x; })
      ->x;
}

// As many slots a job as the travel takes: the first job zeroed at the work zero, each
// other on the centre of its first slot.
std::vector<Job> JobsOf(const std::vector<SlotPath>& slots, std::optional<Length> travel, double workZeroXMm) {
  // Slots are taken greedily in order. With straight slots at x = 36, 70, 102 and 132, the work
  // zero at 0 and a travel of 100, the first job takes 36 and 70, and the second is zeroed at 102
  // and takes the rest.
  std::vector<Job> jobs;
  for (std::size_t first = 0; first < slots.size();) {
    const double zero = jobs.empty() ? workZeroXMm : OnCentre(slots[first]).x;
    // The zero counts in the span as well as the slots, since the machine has to stand there too.
    double least = std::min(zero, LeastX(slots[first])), most = std::max(zero, MostX(slots[first]));
    // The first slot is taken without a test, so each job holds at least one and the loop moves
    // on.
    std::size_t last = first + 1;
    // Without a travel the test passes for every slot, and all of them form one job.
    while (last < slots.size() &&
           (!travel || std::max(most, MostX(slots[last])) - std::min(least, LeastX(slots[last])) <= travel->Mm())) {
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
  MeasureUnit unit;  // the program's: millimetres or inches
  int decimals;
  std::string text;
  // Takes lengths and feeds alike, since millimetres a minute convert as millimetres do. Stripping
  // zeros relies on decimals being above 0: 12.5 goes from "12.5000" to "12.5", but a bare "300"
  // would lose its zeros.
  std::string Number(double millimetres) const {
    std::string number = FixedNumber(FromMillimetres(millimetres, unit), decimals);
    while (number.back() == '0') number.pop_back();
    if (number.back() == '.') number.pop_back();
    // A tiny negative value rounds to "-0.0000", which stripping leaves as "-0".
    return number == "-0" ? "0" : number;
  }
  void Line(const std::string& line) { text += line + "\n"; }
};

// What stays the same through one job. The options are held by reference and must outlive it.
struct Context {
  const GcodeOptions& options;
  double boardEndMm;
  double zeroXMm;
};

// Takes the board's own x and shifts it to the job's zero only here, because the surface height is
// figured from the unshifted x.
std::string Point(const Writer& out, const Context& context, MachinePoint at, double z) {
  return "X" + out.Number(at.x - context.zeroXMm) + " Y" + out.Number(at.y) + " Z" + out.Number(z);
}

// Where the depth is sampled along a piece of a slot: often enough that no chord of the
// board's radius strays 0.01 mm from it.
std::size_t SamplesOf(MachinePoint from, MachinePoint to, const GcodeOptions& options) {
  // Stands for a missing radius: so large that a flat board gets one sample a piece.
  constexpr double kFlatRadiusMm = 1e12;
  // The tighter radius curves most, so a step that suits it suits the other end too.
  const double leastRadius = std::min((options.radiusAtNut ? options.radiusAtNut->Mm() : kFlatRadiusMm),
                                      (options.radiusAtEnd ? options.radiusAtEnd->Mm() : kFlatRadiusMm));
  // A chord of length s strays s² / 8R from its arc, solved here for s. At a radius of 254 mm the
  // step is about 4.03 mm, so a piece 60 mm across takes 15 samples.
  const double step = std::sqrt(8 * leastRadius * kChordErrorMm);
  return static_cast<std::size_t>(std::max(1.0, std::ceil(std::abs(to.y - from.y) / step)));
}

// The cutting moves of one pass, summed piece by piece as WriteSlot makes them, so the line
// estimate keeps step with it.
std::size_t SamplesOf(const SlotPath& slot, const GcodeOptions& options) {
  std::size_t samples = 0;
  for (std::size_t i = 1; i < slot.path.size(); ++i) samples += SamplesOf(slot.path[i - 1], slot.path[i], options);
  return samples;
}

// The slot's passes, each plunged at one end and cut to the other, the direction turning
// every pass; the depth below the surface sampled so that no chord strays 0.01 mm. The
// rapid move down stops at the clearance, and the cutter enters the wood at the plunge feed.
void WriteSlot(Writer& out, const Context& context, const SlotPath& slot) {
  const GcodeOptions& options = context.options;
  const auto surface = [&](MachinePoint at) { return SurfaceMm(options, context.boardEndMm, at); };
  // These two are shifted to the job's zero, for the comment and the first move; surface() must be
  // given the unshifted points.
  const MachinePoint from{slot.From().x - context.zeroXMm, slot.From().y},
      to{slot.To().x - context.zeroXMm, slot.To().y};
  out.text += Comment("fret " + slot.label + ": from " + out.Number(from.x) + "," + out.Number(from.y) + " to " +
                      out.Number(to.x) + "," + out.Number(to.y) +
                      (slot.path.size() > 2 ? ", through " + std::to_string(slot.path.size() - 2) + " bends" : ""));
  // The order matters: the cutter may still be at the bottom of the slot before, so it rises
  // first, then travels, then comes down.
  out.Line("G0 Z" + out.Number(options.safeHeight.Mm()));
  out.Line("G0 X" + out.Number(from.x) + " Y" + out.Number(from.y));
  out.Line("G0 Z" + out.Number(surface(slot.From()) + options.clearance.Mm()));
  const int passes = PassesOf(options);
  // Even passes run this reversed copy, starting where the pass before ended, so the cutter need
  // not lift between passes.
  const std::vector<MachinePoint> backward(slot.path.rbegin(), slot.path.rend());
  for (int pass = 1; pass <= passes; ++pass) {
    // The last pass is held to the slot's depth: 2 mm in steps of 0.6 goes 0.6, 1.2, 1.8, 2.
    const double depth = std::min(pass * options.passDepth.Mm(), options.slotDepth.Mm());
    const std::vector<MachinePoint>& path = pass % 2 == 1 ? slot.path : backward;
    out.Line("G1 Z" + out.Number(surface(path.front()) - depth) + " F" + out.Number(options.plungeMmPerMinute));
    // A feed stays in force until the next one, so the first cutting move must replace the plunge
    // feed; later moves, past bends too, inherit it.
    bool first = true;
    for (std::size_t piece = 1; piece < path.size(); ++piece) {
      const std::size_t samples = SamplesOf(path[piece - 1], path[piece], options);
      // Starts at 1 because the cutter already stands at the piece's start; the last sample falls
      // on its end.
      for (std::size_t i = 1; i <= samples; ++i) {
        const MachinePoint at =
            Between(path[piece - 1], path[piece], static_cast<double>(i) / static_cast<double>(samples));
        out.Line("G1 " + Point(out, context, at, surface(at) - depth) +
                 (first ? " F" + out.Number(options.feedMmPerMinute) : ""));
        first = false;
      }
    }
  }
}

// The nut's radius decides, as in SurfaceMm: without it the board counts as flat, whatever the
// end's radius.
std::string RadiusText(const GcodeOptions& options, const Writer& out, const std::string& unit) {
  if (!options.radiusAtNut) return "a flat board";
  if (!options.radiusAtEnd) return "a radius of " + out.Number(options.radiusAtNut->Mm()) + " " + unit;
  return "a compound radius, " + out.Number(options.radiusAtNut->Mm()) + " " + unit + " at the nut, " +
         out.Number(options.radiusAtEnd->Mm()) + " " + unit + " at the board's end, linear between";
}

// One phrase a comment line, so that a machinist reads each whole.
void WriteHeader(Writer& out, const WorkshopRequest& request, const GcodeOptions& options, std::size_t jobs) {
  const std::string unit = out.unit == MeasureUnit::Millimetres ? " mm" : " in";
  const auto length = [&](double millimetres) { return out.Number(millimetres) + unit; };
  out.text += Comment("TALVO " + std::string(kVersion) + " fret slots: " + RequestTitle(request));
  out.text += Comment("work zero X0 Y0: where the " + std::string(request.board.zeroFret ? "zero fret" : "nut") +
                      " crosses the centre line");
  out.text += Comment("X along the centre line toward the bridge, Y across it, the bass side -Y");
  out.text += Comment("Z0: the board's top on the centre line;" + unit + ", absolute");
  out.text += Comment("tool " + length(options.tool.Mm()) + ", feed " + out.Number(options.feedMmPerMinute) + unit +
                      "/min, plunge " + out.Number(options.plungeMmPerMinute) + unit + "/min");
  out.text += Comment("passes of " + length(options.passDepth.Mm()) + " down to " + length(options.slotDepth.Mm()) +
                      " below the surface");
  out.text += Comment("the slot bottoms follow " + RadiusText(options, out, unit.substr(1)));
  out.text += Comment("safe height " + length(options.safeHeight.Mm()) + " between slots");
  out.text += Comment("rapid moves down stop " + length(options.clearance.Mm()) + " above the surface");
  out.text += Comment("start the spindle before running; " +
                      (jobs > 1 ? std::to_string(jobs) + " jobs, each after a pause to move the board and zero X again"
                                : std::string("one job")));
  const bool inches = out.unit == MeasureUnit::Inches;
  // G64 P lets LinuxCNC round off the joins between moves within 0.01 mm, written in the program's
  // unit; grbl does not know G64.
  if (options.dialect == GcodeDialect::LinuxCnc) {
    out.Line(std::string(inches ? "G20" : "G21") + " G90 G17 G94 G64 P" + out.Number(0.01));
  } else {
    out.Line(std::string(inches ? "G20" : "G21") + " G90 G17 G94");
  }
}

}  // namespace

double SurfaceMm(const GcodeOptions& options, double boardEndMm, MachinePoint at) {
  if (!options.radiusAtNut) return 0;
  // The board's own top, a fanned slot's bass end before the nut too.
  const BoardRadius radius{*options.radiusAtNut, options.radiusAtEnd};
  // The drop is measured downward, so its negative is the height.
  return -DropMm(radius, boardEndMm, at.x, at.y);
}

std::vector<SlotPath> SlotPathsOf(const Design& design, const GcodeOptions& options) {
  const WorkshopRequest& request = design.request;
  const std::vector<FretPosition>& positions = design.positions;
  std::vector<SlotPath> slots;
  if (!design.board) {
    // Position 0 is the nut, which gets no slot. The strip is centred on y = 0, so 60 mm runs from
    // -30 to 30.
    for (std::size_t i = 1; i < positions.size(); ++i) {
      const double x = positions[i].fromNutMm;
      slots.push_back({positions[i].label, {{x, -options.stripWidth.Mm() / 2}, {x, options.stripWidth.Mm() / 2}}, i});
    }
    return slots;
  }
  const Fretboard& board = *design.board;
  // A round cutter reaches its radius beyond the point it is sent to, so a slot that stops short
  // ends that much sooner; one that runs to the edges needs no such allowance.
  const double inset = request.board.slotStop.Mm() > 0 ? options.tool.Mm() / 2 : 0;
  for (std::size_t i = request.board.zeroFret ? 0 : 1; i < board.frets.size(); ++i) {
    const BoardFret& fret = board.frets[i];
    for (std::size_t k = 0; k < fret.slots.size(); ++k) {
      SlotPath slot{i == 0 ? "0" : fret.label, {}, i};
      for (const BoardPoint point : fret.slots[k].path) slot.path.push_back(OnMachine(point, design.Unit()));
      // Only a fret's outermost ends lie by the board's edges. Ends between fretlets are not
      // trimmed, while a single slot is both first and last and is trimmed at both.
      const bool bassEdge = k == 0, trebleEdge = k + 1 == fret.slots.size();
      if (inset > 0) slot.path = Trimmed(slot.path, bassEdge ? inset : 0, trebleEdge ? inset : 0);
      slots.push_back(std::move(slot));
    }
  }
  return slots;
}

double WorkZeroXMm(const Design& design) {
  if (!design.board) return 0;
  const CrossLine& start = design.board->frets.front().line;
  return InMillimetres(OnCentre(start.bassEnd, start.trebleEnd).x, design.Unit());
}

// G-code has only inch and millimetre modes, so centimetres go out as millimetres.
MeasureUnit ProgramUnit(MeasureUnit outputUnit) {
  return outputUnit == MeasureUnit::Inches ? MeasureUnit::Inches : MeasureUnit::Millimetres;
}

int PassesOf(const GcodeOptions& options) {
  // The small allowance keeps a quotient such as 3.0000000000000004 from adding a fourth pass. The
  // pass depth must be above zero.
  return static_cast<int>(std::ceil(options.slotDepth.Mm() / options.passDepth.Mm() - 1e-9));
}

// Each slot counts 5 for its comment and rapid moves, then a plunge and its samples for each pass:
// 4 passes of 15 samples make 5 + 4 × 16 = 69. The header and the job changes are left out.
std::size_t ProgramLinesOf(const std::vector<SlotPath>& slots, const GcodeOptions& options) {
  std::size_t lines = 0;
  for (const SlotPath& slot : slots)
    lines += 5 + static_cast<std::size_t>(PassesOf(options)) * (1 + SamplesOf(slot, options));
  return lines;
}

std::string GcodeOf(const Design& design, const GcodeOptions& options) {
  const WorkshopRequest& request = design.request;
  const bool inches = ProgramUnit(request.outputUnit) == MeasureUnit::Inches;
  Writer out{ProgramUnit(request.outputUnit), inches ? 5 : 4, {}};
  const std::vector<SlotPath> slots = SlotPathsOf(design, options);
  const double workZero = WorkZeroXMm(design);
  // Split before the header is written, because the header states the number of jobs.
  const std::vector<Job> jobs = JobsOf(slots, options.maxTravel, workZero);
  const double boardEnd = BoardEndMm(design);
  WriteHeader(out, request, options, jobs.size());
  const std::string zeroName = request.board.zeroFret ? "the zero fret" : "the nut";
  for (std::size_t j = 0; j < jobs.size(); ++j) {
    const Job& job = jobs[j];
    if (jobs.size() > 1) {
      const std::string where = j == 0 ? "where " + zeroName + " crosses the centre line"
                                       : "at fret " + slots[job.first].label + "'s slot on the centre line, " +
                                             out.Number(job.zeroXMm - workZero) + (inches ? " in" : " mm") + " from " +
                                             zeroName;
      out.text += Comment("job " + std::to_string(j + 1) + " of " + std::to_string(jobs.size()) + ": frets " +
                          slots[job.first].label + " to " + slots[job.last - 1].label + ", X zero " + where);
      if (j > 0) {
        // WriteSlot leaves the cutter down in the wood, so it must be lifted before M0 stops the
        // program and the board is moved.
        out.Line("G0 Z" + out.Number(options.safeHeight.Mm()));
        out.Line("M0");
      }
    }
    const Context context{options, boardEnd, job.zeroXMm};
    for (std::size_t i = job.first; i < job.last; ++i) WriteSlot(out, context, slots[i]);
  }
  // Lifts the cutter out of the last slot before the program ends.
  out.Line("G0 Z" + out.Number(options.safeHeight.Mm()));
  out.Line("M2");
  return out.text;
}

}  // namespace talvo
