// The tuner's table: every fret of every string as a tuner names it, a string at a time,
// and the twelve offsets of a tuner tuned by cents; in CSV, JSON, text and a PDF to print.
#include "formats/table_rows.h"

#include <algorithm>
#include <optional>
#include <string>

#include "formats/report_pdf.h"
#include "formats/table_formats.h"
#include "frets/tuner_notes.h"
#include "measure/number_text.h"

namespace talvo {
namespace {

constexpr const char* kPitchClasses[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

std::vector<TunerNote> NotesOf(const Design& design) {
  return TunerNotesOf(design.request, design.positions).value_or(std::vector<TunerNote>());
}

std::string ReferenceText(const WorkshopRequest& request) { return "A4 = " + ExactNumber(request.referenceHz) + " Hz"; }

// On a tied board, what a string plays at a fret: the cents off its note on the fret or its
// tastino, and which; none for the open string or a board whose frets are not tied.
struct TiedPlay {
  double cents = 0;
  bool tastino = false;
};
std::optional<TiedPlay> TiedPlayOf(const Design& design, const TunerNote& note) {
  if (!design.board || note.position == 0) return std::nullopt;
  const BoardFret& fret = design.board->frets[note.position];
  if (fret.tiedCents.empty()) return std::nullopt;
  const int bassFirst = static_cast<int>(fret.tiedCents.size()) - note.string + 1;  // from 1
  const bool tastino = OnTastino(fret, bassFirst);
  return TiedPlay{fret.tiedCents[static_cast<std::size_t>(bassFirst - 1)], tastino};
}

std::string OffsetText(const PitchClassOffset& offset) {
  if (offset.notes == 0) return "none";
  if (offset.OneOffset()) return SignedNumber((offset.least + offset.most) / 2, 2);
  return "no one offset: " + SignedNumber(offset.least, 2) + " to " + SignedNumber(offset.most, 2);
}

}  // namespace

Rows TunerRowsOf(const Design& design) {
  Rows rows{{"string", "fret", "label", "name", "from_nut", "note", "cents", "frequency_hz"}, {}};
  const bool tied = design.board && IsTied(*design.board);
  if (tied) rows.names.insert(rows.names.end(), {"off_cents", "on"});
  for (const TunerNote& note : NotesOf(design)) {
    const FretPosition& position = design.positions[note.position];
    std::vector<Cell> row{note.string,  position.fret,       position.label, position.name,
                          note.fromNut, NoteName(note.note), note.cents,     note.frequencyHz};
    if (tied) {
      const auto play = TiedPlayOf(design, note);
      const char* on = !play ? "open" : play->tastino ? "tastino" : "fret";
      row.insert(row.end(), {Cell(play ? play->cents : 0.0), Cell(std::string(on))});
    }
    rows.cells.push_back(std::move(row));
  }
  return rows;
}

Rows TunerOffsetRowsOf(const Design& design) {
  Rows rows{{"pitch_class", "notes", "offset_cents", "least_cents", "most_cents", "one_offset"}, {}};
  for (const PitchClassOffset& offset : PitchClassOffsetsOf(NotesOf(design))) {
    const bool one = offset.OneOffset();
    rows.cells.push_back({std::string(kPitchClasses[offset.pitchClass]), offset.notes,
                          one ? Cell((offset.least + offset.most) / 2) : Cell(std::string()),
                          offset.notes ? Cell(offset.least) : Cell(std::string()),
                          offset.notes ? Cell(offset.most) : Cell(std::string()), std::string(one ? "yes" : "no")});
  }
  return rows;
}

nlohmann::ordered_json TunerJson(const Design& design) {
  return {{"reference_hz", design.request.referenceHz},
          {"notes", JsonRows(TunerRowsOf(design))},
          {"offsets", JsonRows(TunerOffsetRowsOf(design))}};
}

std::string TunerText(const Design& design) {
  const std::vector<TunerNote> notes = NotesOf(design);
  const int decimals = DecimalsFor(design.Unit());
  const bool named = std::holds_alternative<ChartFile>(design.request.tuning);
  const bool tied = design.board && IsTied(*design.board);
  std::string text = "each fret as a tuner at " + ReferenceText(design.request) +
                     " names it: its note, the cents from it, its frequency\n";
  std::vector<std::vector<std::string>> lines;
  for (std::size_t i = 0; i < notes.size(); ++i) {
    const TunerNote& note = notes[i];
    const FretPosition& position = design.positions[note.position];
    lines.push_back({position.label});
    if (named) lines.back().push_back(position.name);
    lines.back().insert(lines.back().end(), {FixedNumber(note.fromNut, decimals), NoteName(note.note),
                                             SignedNumber(note.cents, 2), FixedNumber(note.frequencyHz, 3)});
    if (tied) {
      const auto play = TiedPlayOf(design, note);
      lines.back().push_back(!play ? "open" : (play->tastino ? "tastino " : "") + SignedNumber(play->cents, 2));
    }
    if (i + 1 < notes.size() && notes[i + 1].string == note.string) continue;
    std::vector<std::string> headings{"fret"};
    if (named) headings.push_back("name");
    headings.insert(headings.end(),
                    {"from nut (" + std::string(UnitSymbol(design.Unit())) + ")", "note", "cents", "Hz"});
    if (tied) headings.push_back("tied: off");
    text += "\nstring " + std::to_string(note.string) + "\n" + AlignedTable(headings, lines);
    lines.clear();
  }
  std::vector<std::vector<std::string>> offsets;
  for (const PitchClassOffset& offset : PitchClassOffsetsOf(notes))
    offsets.push_back({kPitchClasses[offset.pitchClass], std::to_string(offset.notes), OffsetText(offset)});
  return text + "\na tuner tuned by cents: each pitch class's offset, which makes its notes read zero\n" +
         AlignedTable({"pitch class", "notes", "offset (cents)"}, offsets);
}

std::string TunerPdf(const Design& design, PaperSize paper) {
  CentsPlot plot{"each fret's cents from its equal-tempered note, as the tuner reads them", 0, {}};
  for (const TunerNote& note : NotesOf(design)) {
    if (plot.series.empty() || plot.series.back().name != "string " + std::to_string(note.string))
      plot.series.push_back({"string " + std::to_string(note.string), {}});
    plot.series.back().points.push_back({design.positions[note.position].fret, note.cents, 0});
  }
  return ReportPdfOf("TALVO tuner's table",
                     {"a tuner at " + ReferenceText(design.request) + ": tune each fret until it reads its note",
                      RequestTitle(design.request)},
                     plot, {}, TunerText(design), paper);
}

}  // namespace talvo
