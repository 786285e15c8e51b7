// The intonation's tables: each string's setbacks, what every fret plays, each
// compensated fret's offsets; in CSV, JSON and text.
#include "formats/table_rows.h"

#include "formats/table_formats.h"

namespace talvo {
namespace {

// Every fret on every string: a row a fret, a column a string.
std::string CentsGrid(const IntonationResult& intonation, bool compensated) {
  // Needs at least one string, since the number of rows is read from the first one; IntonationText
  // calls it only for a physics result.
  std::vector<std::string> headings{"fret"};
  for (const StringIntonation& string : intonation.strings) headings.push_back(std::to_string(string.string));
  std::vector<std::vector<std::string>> lines;
  // The first string's uncompensated list sets the row count for both grids, so every string's
  // before and after lists must be at least that long.
  for (std::size_t fret = 0; fret < intonation.strings.front().before.size(); ++fret) {
    // Frets are stored from index 0, which is fret 1. This opens the row, and the loop below fills
    // it through lines.back().
    lines.push_back({std::to_string(fret + 1)});
    for (const StringIntonation& string : intonation.strings) {
      lines.back().push_back(SignedNumber(compensated ? string.after[fret] : string.before[fret], 2));
    }
  }
  return AlignedTable(headings, lines);
}

// Every compensated fret's offset on every string, and what it gains each string.
std::string FretOffsetsText(const IntonationResult& intonation, MeasureUnit unit) {
  // Builds up to three tables: the offsets, the gain on each string and, where there are any, the
  // chords' beats. Like CentsGrid it reads its row count from the first string, so there must be
  // one.
  std::vector<std::string> headings{"fret"};
  for (const StringIntonation& string : intonation.strings) headings.push_back(std::to_string(string.string));
  std::vector<std::vector<std::string>> lines;
  for (std::size_t fret = 0; fret < intonation.strings.front().fretOffsets.size(); ++fret) {
    lines.push_back({std::to_string(fret + 1)});
    // The offsets are printed as they stand, without the FromMillimetres that the setbacks go
    // through, so they have to be in the output unit already. They get one decimal more than the
    // unit's other lengths.
    for (const StringIntonation& string : intonation.strings)
      lines.back().push_back(SignedNumber(string.fretOffsets[fret], DecimalsFor(unit) + 1));
  }
  std::string text = "\nfrets compensated on each string: each fret's offset from the straight fret (" +
                     std::string(UnitSymbol(unit)) + ", positive: toward the bridge)\n" + AlignedTable(headings, lines);
  // The "before" here is not the bare instrument: it is straight frets with the setbacks already
  // made, so the table shows what the compensated frets add to those.
  std::vector<std::vector<std::string>> gains;
  for (const StringIntonation& string : intonation.strings) {
    gains.push_back({std::to_string(string.string), string.pitch, FixedNumber(string.straightFrets.rms, 2),
                     FixedNumber(string.straightFrets.worst, 2), FixedNumber(string.compensatedFrets.rms, 2),
                     FixedNumber(string.compensatedFrets.worst, 2)});
  }
  text += "\nevery fret, cents off its target: straight frets with the setbacks, and compensated frets\n" +
          AlignedTable({"string", "pitch", "RMS before", "worst before", "RMS after", "worst after"}, gains);
  // Without beats the text ends here, so that no heading stands over an empty table.
  if (intonation.chordBeats.empty()) return text;
  std::vector<std::vector<std::string>> chords;
  for (const ChordBeat& beat : intonation.chordBeats) {
    // The two strings share one cell: a low string 5 and a high string 4 read "5-4".
    chords.push_back({beat.chord, std::to_string(beat.lowString) + "-" + std::to_string(beat.highString), beat.interval,
                      FixedNumber(beat.beforeHz, 2), FixedNumber(beat.afterHz, 2)});
  }
  return text +
         "\nbeats of each chord's thirds and fifths (Hz): straight frets with the setbacks, and compensated frets\n" +
         AlignedTable({"chord", "strings", "interval", "before", "after"}, chords);
}

}  // namespace

// The strings' setbacks in the output unit; the RMS figures where a string set gives them.
Rows CompensationRowsOf(const WorkshopRequest& request, const IntonationResult& intonation) {
  // Unlike the text tables, the rows hold the converted lengths as numbers, with no rounding at
  // this point.
  const MeasureUnit unit = request.outputUnit;
  Rows rows{{"string", "pitch", "saddle_setback", "nut_compensation", "rms_cents_before", "rms_cents_after"}, {}};
  for (const StringIntonation& string : intonation.strings) {
    // The cells follow the order of the headings above. Setbacks given without a physics result
    // have no RMS, and their cells hold empty text, because a 0 would claim a perfect fit.
    rows.cells.push_back({string.string, string.pitch, FromMillimetres(string.setbacks.saddleMm, unit),
                          FromMillimetres(string.setbacks.nutMm, unit),
                          intonation.physics ? Cell(string.rmsBefore) : Cell(std::string()),
                          intonation.physics ? Cell(string.rmsAfter) : Cell(std::string())});
  }
  return rows;
}

// Lays the cents out a row for each fret and string, not as a grid: 20 frets on 6 strings make 120
// rows, ordered by fret and then by string.
Rows CentsRowsOf(const IntonationResult& intonation) {
  Rows rows{{"fret", "string", "uncompensated", "compensated"}, {}};
  // The physics test comes first in the condition, so without physics front() is never reached and
  // the strings may be empty. The result then has its headings and no rows.
  for (std::size_t fret = 0; intonation.physics && fret < intonation.strings.front().before.size(); ++fret) {
    for (const StringIntonation& string : intonation.strings) {
      rows.cells.push_back({static_cast<int>(fret + 1), string.string, string.before[fret], string.after[fret]});
    }
  }
  return rows;
}

// Each compensated fret on each string: how far from the straight fret it stands (toward
// the bridge), and what the string plays there and at the straight fret.
Rows FretOffsetRowsOf(const IntonationResult& intonation) {
  // Same layout as CentsRowsOf, a row for each fret and string.
  Rows rows{{"fret", "string", "offset", "target_cents", "cents_before", "cents_after"}, {}};
  // The test of compensatedFrets guards front() in the same way: without compensated frets there
  // are headings only.
  for (std::size_t fret = 0; intonation.compensatedFrets && fret < intonation.strings.front().fretOffsets.size();
       ++fret) {
    for (const StringIntonation& string : intonation.strings) {
      // cents_before is filled from string.after, which looks crossed but is not: what a straight
      // fret plays after the setbacks is the starting point for compensating the fret.
      // string.compensated is the value with the fret moved as well. The offset goes out
      // unconverted, as in the text.
      rows.cells.push_back({static_cast<int>(fret + 1), string.string, string.fretOffsets[fret], string.targets[fret],
                            string.after[fret], string.compensated[fret]});
    }
  }
  return rows;
}

// The setbacks, the cents, the saddle line, the measured moves, and what is approximate.
void AddIntonation(nlohmann::ordered_json& json, const WorkshopRequest& request, const IntonationResult& intonation) {
  // The compensation, the cents, the measured moves and the notes get their keys in every case,
  // even with nothing in them. The compensated frets and the saddle line add theirs only when they
  // are present, so a reader must test for those keys.
  json["compensation"] = JsonRows(CompensationRowsOf(request, intonation));
  json["cents"] = JsonRows(CentsRowsOf(intonation));
  if (intonation.compensatedFrets) {
    json["fret_offsets"] = JsonRows(FretOffsetRowsOf(intonation));
    // Set to an array before the loop, so that the key holds an empty list and not null if nothing
    // is added.
    json["fret_compensation"] = nlohmann::ordered_json::array();
    for (const StringIntonation& string : intonation.strings) {
      json["fret_compensation"].push_back({{"string", string.string},
                                           {"pitch", string.pitch},
                                           {"rms_cents_before", TidyNumber(string.straightFrets.rms)},
                                           {"worst_cents_before", TidyNumber(string.straightFrets.worst)},
                                           {"rms_cents_after", TidyNumber(string.compensatedFrets.rms)},
                                           {"worst_cents_after", TidyNumber(string.compensatedFrets.worst)}});
    }
    // The beats may be empty even with compensated frets; the key is then an empty list, while the
    // text drops the whole table.
    json["chord_beats"] = nlohmann::ordered_json::array();
    for (const ChordBeat& beat : intonation.chordBeats) {
      json["chord_beats"].push_back({{"chord", beat.chord},
                                     {"low_string", beat.lowString},
                                     {"high_string", beat.highString},
                                     {"interval", beat.interval},
                                     {"before_hz", TidyNumber(beat.beforeHz)},
                                     {"after_hz", TidyNumber(beat.afterHz)}});
    }
  }
  if (intonation.saddleLine) {
    const SaddleLine& line = *intonation.saddleLine;
    // The distances behind the bridge are written without conversion, as the text does under the
    // output unit's symbol, so the saddle line must arrive in that unit.
    json["saddle_line"] = {{"bass_end", PointJson(line.bassEnd)},
                           {"treble_end", PointJson(line.trebleEnd)},
                           {"angle_degrees", TidyNumber(line.angleDegrees)},
                           {"bass_behind_bridge", TidyNumber(line.bassBehind)},
                           {"treble_behind_bridge", TidyNumber(line.trebleBehind)}};
  }
  json["measured_12"] = nlohmann::ordered_json::array();
  // One index runs through the moves and the cents that were asked for, so request.intonation must
  // be set and its measured12Cents at least as long as the moves. PlayersNumber turns the index
  // into the string's number, for which it needs the count. The moves are in millimetres and are
  // converted here.
  for (std::size_t i = 0; i < intonation.measuredMovesMm.size(); ++i) {
    json["measured_12"].push_back(
        {{"string", PlayersNumber(i, intonation.measuredMovesMm.size())},
         {"cents", request.intonation->measured12Cents[i]},
         {"saddle_move", TidyNumber(FromMillimetres(intonation.measuredMovesMm[i], request.outputUnit))}});
  }
  json["intonation_notes"] = intonation.notes;
}

// The setbacks and what they gain, the saddle line, the cents, the measured moves, and
// what is approximate.
std::string IntonationText(const WorkshopRequest& request, const IntonationResult& intonation) {
  // Dereferenced without a test, so this may only be called for a request that has an intonation.
  const Intonation& asked = *request.intonation;
  const int decimals = DecimalsFor(request.outputUnit);
  const std::string unit = UnitSymbol(request.outputUnit);
  const MeasureUnit outputUnit = request.outputUnit;
  std::string text;
  // The strings can be empty while measured moves are present; the table is then left out and the
  // moves below still print.
  if (!intonation.strings.empty()) {
    // Only a fitted compensation names its source, its frets and its action, since setbacks that
    // were given have none of these behind them.
    text += "\n" +
            std::string(intonation.physics
                            ? "compensation fitted over frets 1 to " + std::to_string(asked.fitFrets) + " from " +
                                  asked.source + " (action " + MillimetresText(asked.actionNut.Mm()) + " at the nut, " +
                                  MillimetresText(asked.saddleHeight.Mm()) + " at the saddle)"
                            : std::string("compensation as given")) +
            "; setbacks in " + unit + ", RMS in cents\n";
    std::vector<std::vector<std::string>> lines;
    for (const StringIntonation& string : intonation.strings) {
      // Setbacks that were given leave the two RMS columns blank but in place, so the rows still
      // match the six headings.
      lines.push_back({std::to_string(string.string), string.pitch,
                       FixedNumber(FromMillimetres(string.setbacks.saddleMm, outputUnit), decimals),
                       FixedNumber(FromMillimetres(string.setbacks.nutMm, outputUnit), decimals),
                       intonation.physics ? FixedNumber(string.rmsBefore, 2) : "",
                       intonation.physics ? FixedNumber(string.rmsAfter, 2) : ""});
    }
    text += AlignedTable({"string", "pitch", "saddle setback", "nut", "RMS before", "RMS after"}, lines);
  }
  if (intonation.saddleLine) {
    const SaddleLine& line = *intonation.saddleLine;
    text += "saddle line: " + FixedNumber(line.bassBehind, decimals) + " " + unit +
            " behind the bridge at the bass string, " + FixedNumber(line.trebleBehind, decimals) + " " + unit +
            " at the treble, " + FixedNumber(line.angleDegrees, 2) + " degrees to the square\n";
  }
  // Both grids come from the model, so they appear together or not at all.
  if (intonation.physics) {
    text += "\ncents each fret plays, uncompensated (positive: sharp)\n" + CentsGrid(intonation, false);
    text += "\ncents each fret plays, compensated\n" + CentsGrid(intonation, true);
  }
  if (intonation.compensatedFrets) text += FretOffsetsText(intonation, outputUnit);
  if (!intonation.measuredMovesMm.empty()) {
    std::vector<std::vector<std::string>> lines;
    // The table pairs each move with the error it came from by index, under the same rule on
    // lengths as in AddIntonation.
    for (std::size_t i = 0; i < intonation.measuredMovesMm.size(); ++i) {
      lines.push_back({std::to_string(PlayersNumber(i, intonation.measuredMovesMm.size())),
                       SignedNumber(asked.measured12Cents[i], 1),
                       SignedNumber(FromMillimetres(intonation.measuredMovesMm[i], outputUnit), decimals)});
    }
    text += "\nsaddle moves from the errors measured at fret 12 (" + unit + ", positive: away from the nut)\n" +
            AlignedTable({"string", "cents", "move"}, lines);
  }
  // The notes come last and are printed whichever of the sections above were left out.
  for (const std::string& note : intonation.notes) text += "note: " + note + "\n";
  return text;
}

}  // namespace talvo
