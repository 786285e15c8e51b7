// A tuner's readings' report: the setbacks each string's readings show, the cure and what
// it leaves out with why, every reading; as text, CSV, JSON and a PDF.
#include <algorithm>

#include <nlohmann/json.hpp>

#include "formats/check_report.h"
#include "formats/report_pdf.h"
#include "formats/report_text.h"
#include "measure/number_text.h"

namespace talvo {
namespace {

// What the model leaves out, said wherever its setbacks are shown.
std::vector<std::string> ModelNotes(const IntonationCheck& check, const InstrumentSetup& setup) {
  // This note goes in unconditionally, so the list is never empty; the two below depend on the
  // strings.
  std::vector<std::string> notes = {
      "the model leaves out finger pressure, the strings' angles over the nut and the saddle, and friction"};
  // One string with the flag set is enough, and the note appears once however many strings have
  // it.
  const bool nylon = std::any_of(setup.strings.begin(), setup.strings.end(),
                                 [](const StringSpec& string) { return string.modulusApproximate; });
  if (nylon) notes.emplace_back("nylon's modulus, 2.2 GPa, is approximate: it varies with the maker and the string");
  // The warning concerns a fitted nut position, so it is dropped when no string had its nut
  // fitted.
  if (std::any_of(check.strings.begin(), check.strings.end(),
                  [](const StringCure& string) { return string.nutFitted; })) {
    notes.emplace_back("the nut's move leaves out the pull of the fretting finger, which makes a maker's larger");
  }
  return notes;
}

// "move the nut 0.31 mm toward the saddle", a line a cure; none where nothing is worth moving.
const char* VerdictWord(MoveVerdict verdict) {
  // These words are the values of saddle_verdict and nut_verdict in the JSON, so rewording them
  // changes what its readers match on. The last branch takes every verdict that is not named above
  // it: a new enumerator would be reported as inside its interval until it gets a branch here.
  return verdict == MoveVerdict::Worth            ? "worth"
         : verdict == MoveVerdict::UnderTolerance ? "under the tolerance"
                                                  : "inside its interval";
}

// Each move the cure leaves out, and why: it changes no note by more than the tolerance,
// or the readings do not tell it from none (it lies inside its 99 % interval).
std::string LeftOutText(const IntonationCheck& check, const InstrumentSetup& setup, MeasureUnit unit) {
  // The sign is kept here, unlike in CureLines, because this text has no words for the direction.
  const auto length = [unit](double mm) {
    return SignedNumber(FromMillimetres(mm, unit), PlacesOf(unit)) + " " + UnitSymbol(unit);
  };
  // The half-width of the interval is the move's error times the string's interval factor: an
  // error of 0.10 mm and a factor of 3 print as +/- 0.30 at two places. The product is taken in
  // millimetres and converted once, at the end.
  const auto why = [&](MoveVerdict verdict, double errorMm, double interval) {
    return verdict == MoveVerdict::UnderTolerance
               ? "it changes no note by more than " + ExactNumber(setup.toleranceCents) + " cents"
               : "inside its 99 % interval, +/- " +
                     FixedNumber(FromMillimetres(interval * errorMm, unit), PlacesOf(unit));
  };
  std::string text;
  for (const StringCure& string : check.strings) {
    const std::string name = "string " + std::to_string(string.string) + " (" + string.pitch + ")";
    if (!string.saddleWorth) {
      text += "  the saddle of " + name + ", " + length(string.saddleMoveMm) + ": " +
              why(string.saddleVerdict, string.saddleNowError, string.interval) + "\n";
    }
    // A string whose nut was not fitted has no nut move of its own, so nothing is listed for it;
    // the saddle above has no such case.
    if (string.nutFitted && !string.nutWorth) {
      text += "  the nut at " + name + ", " + length(string.nutMoveMm) + ": " +
              why(string.nutVerdict, string.nutNowError, string.interval) + "\n";
    }
  }
  // With nothing left out the result is empty, so the heading never stands over an empty list. The
  // leading newline sets the section apart from the cure's lines.
  return text.empty() ? "" : "\nleft out of the cure:\n" + text;
}

// Builds the instructions that the text, the PDF's headline and the JSON's "cure" share, so the
// three cannot disagree. The nut comes first, then the saddles, then the frets. An empty result
// means that there is nothing to do, and the text and the PDF test for it to say so in words.
std::vector<std::string> CureLines(const IntonationCheck& check, MeasureUnit unit) {
  // The size alone is printed, as the direction follows in words: a nut move of -0.31 mm reads
  // "0.31 mm away from the saddle".
  const auto length = [unit](double mm) {
    return FixedNumber(FromMillimetres(std::abs(mm), unit), PlacesOf(unit)) + " " + UnitSymbol(unit);
  };
  std::vector<std::string> lines;
  const auto towardSaddle = [](double mm) { return mm >= 0 ? " toward the saddle" : " away from the saddle"; };
  // A value here is one move for the whole nut, and it replaces the lines for single strings in
  // the loop below.
  if (check.nutMoveMm) lines.push_back("move the nut " + length(*check.nutMoveMm) + towardSaddle(*check.nutMoveMm));
  for (const StringCure& string : check.strings) {
    // With a move for the whole nut already listed, a string's own nut line would tell the reader
    // to move the nut a second time.
    if (check.nutMoveMm || !string.nutWorth) continue;
    lines.push_back("move the nut at string " + std::to_string(string.string) + " (" + string.pitch + ") " +
                    length(string.nutMoveMm) + towardSaddle(string.nutMoveMm));
  }
  for (const StringCure& string : check.strings) {
    if (!string.saddleWorth) continue;
    // The saddle's sign runs the other way from the nut's: a positive saddle move lengthens the
    // string, away from the nut, while a positive nut move goes toward the saddle. That is why
    // towardSaddle cannot be used here.
    lines.push_back("move the saddle of string " + std::to_string(string.string) + " (" + string.pitch + ") " +
                    length(string.saddleMoveMm) +
                    (string.saddleMoveMm >= 0 ? " away from the nut" : " toward the nut"));
  }
  if (!check.refret.empty()) {
    std::string frets;
    // The comma goes before every fret but the first: 5 alone gives "refret fret 5", 5 and 7 give
    // "refret frets 5, 7".
    for (const int fret : check.refret) frets += (frets.empty() ? "" : ", ") + std::to_string(fret);
    lines.push_back((check.refret.size() == 1 ? "refret fret " : "refret frets ") + frets);
  }
  return lines;
}

// Each string's saddle and nut, as fitted and as the cure moves them.
std::string StringCuresText(const IntonationCheck& check, MeasureUnit unit) {
  const int places = PlacesOf(unit);
  const auto length = [&](double mm) { return FixedNumber(FromMillimetres(mm, unit), places); };
  const auto signedLength = [&](double mm) { return SignedNumber(FromMillimetres(mm, unit), places); };
  // The headings are spaced by hand to the widths used below: the number, two spaces and the pitch
  // fill 14 characters, and the first column of 12 ends at 26, where "saddle now" ends. Change a
  // width and its heading together.
  std::string text =
      "\nstring  pitch   saddle now        +/-       move     nut now        +/-       move   RMS now  RMS after\n";
  for (const StringCure& string : check.strings) {
    std::string number = std::to_string(string.string);
    // Pads the number on the left to six characters, so "3" gets five spaces. The min keeps the
    // unsigned subtraction from wrapping to a huge count if the number were ever longer than six.
    number.insert(0, std::string(6 - std::min<std::size_t>(6, number.size()), ' '));
    std::string pitch = string.pitch;
    // Pads a short pitch to six characters but leaves a longer one whole; a plain resize to 6
    // would cut it.
    pitch.resize(std::max<std::size_t>(pitch.size(), 6), ' ');
    ColumnRow row(number + "  " + pitch);
    row.Add(signedLength(string.saddleNowMm), 12);
    // Without a degree of freedom the readings leave nothing over to estimate an error from, so a
    // dash stands in place of a number.
    row.Add(string.freedom > 0 ? length(string.saddleNowError) : "-", 11);
    row.Add(signedLength(string.saddleMoveMm), 11);
    row.Add(string.nutFitted ? signedLength(string.nutNowMm) : "-", 12);
    // The nut's error needs both a fitted nut and a spare reading; either one missing gives the
    // dash.
    row.Add(string.nutFitted && string.freedom > 0 ? length(string.nutNowError) : "-", 11);
    row.Add(string.nutFitted ? signedLength(string.nutMoveMm) : "-", 11);
    row.Add(FixedNumber(string.rmsBefore, 2), 10);
    row.Add(FixedNumber(string.rmsAfter, 2), 11);
    // The mark at the row's end shows that the saddle's or the nut's move is worth making, not
    // which of them.
    text += row.Text() + (string.saddleWorth || string.nutWorth ? "  move\n" : "\n");
  }
  return text;
}

// Each reading as measured, fitted and after the cure, with its fret's error.
std::string ReadingsText(const IntonationCheck& check) {
  std::string text = "\nstring  fret  measured    fitted     after  fret error  +/-cents\n";
  for (const StringCure& string : check.strings) {
    for (const CheckedReading& reading : string.readings) {
      ColumnRow row;
      row.Add(std::to_string(string.string), 6);
      row.Add(std::to_string(reading.fret), 6);
      row.Add(SignedNumber(reading.measuredCents, 2), 10);
      row.Add(SignedNumber(reading.fittedCents, 2), 10);
      row.Add(SignedNumber(reading.afterCents, 2), 10);
      // A reading that was not judged gets a dash, since 0.00 would read as a fret found to be
      // exactly right.
      row.Add(reading.judged ? SignedNumber(reading.fretCents, 2) : "-", 12);
      row.Add(FixedNumber(reading.uncertainty, 2), 10);
      text += row.Text() + (reading.refret ? "  refret\n" : "\n");
    }
  }
  return text;
}

// Puts the sections together in reading order. The result is the whole text format and also the
// body of the PDF, so a change here shows in both.
std::string IntonationTextOf(const IntonationCheck& check, const InstrumentSetup& setup, MeasureUnit unit) {
  const int places = PlacesOf(unit);
  const auto length = [&](double mm) { return FixedNumber(FromMillimetres(mm, unit), places); };
  const std::string symbol = UnitSymbol(unit);
  // The readings are counted string by string, as the strings need not have the same number of
  // them.
  std::size_t count = 0;
  for (const StringCure& string : check.strings) count += string.readings.size();
  std::string text =
      "TALVO check: " + std::to_string(count) + " tuner's readings on " + std::to_string(check.strings.size()) +
      (check.strings.size() == 1 ? " string" : " strings") +
      (setup.against == TunedAgainst::Harmonic ? ", against the octave harmonics" : ", against the open strings") +
      "\nscale " + length(setup.scaleMm) + " " + symbol + ", action " + length(setup.action.nutMm) + " " + symbol +
      " at the nut and " + length(setup.action.saddleMm) + " " + symbol + " at the saddle\n";
  text += StringCuresText(check, unit);
  // The legend states the sign conventions that the columns above rely on, so it has to change
  // with them.
  text +=
      "(the saddle now: behind its nominal place, its move away from the nut; the nut now: toward the saddle,\n"
      "its move toward the saddle; a string read at one fret has no nut of its own fitted; RMS in cents)\n\ncure";
  const auto cures = CureLines(check, unit);
  // The "cure" heading is left open above, to end either in this sentence or in a colon and the
  // list.
  if (cures.empty()) {
    text += ": none the readings support (no move changes a note by more than " + ExactNumber(setup.toleranceCents) +
            " cents, no fret is off by more)\n";
  } else {
    text += ":\n";
    for (const std::string& line : cures) text += "  " + line + "\n";
  }
  // This adds nothing when every move is in the cure; the readings' table brings its own blank
  // line either way.
  text += LeftOutText(check, setup, unit);
  text += ReadingsText(check);
  text += "(cents; after: once the moves are made; fret error: against the fit to the other readings)\n\n";
  for (const std::string& note : ModelNotes(check, setup)) text += "note: " + note + "\n";
  return text;
}

// Writes cents only, so it needs no unit. The fields are numbers, "yes" or "no", or empty, which
// is why nothing is quoted.
std::string IntonationCsvOf(const IntonationCheck& check) {
  std::string csv = "string,fret,measured_cents,fitted_cents,after_cents,fret_error_cents,cents_uncertainty,refret\n";
  // Each row must fill the heading's eight columns in order; a fret that was not judged leaves its
  // field empty but keeps its comma, so the later columns stay in place.
  for (const StringCure& string : check.strings) {
    for (const CheckedReading& reading : string.readings) {
      csv += std::to_string(string.string) + "," + std::to_string(reading.fret) + "," +
             FixedNumber(reading.measuredCents, 3) + "," + FixedNumber(reading.fittedCents, 3) + "," +
             FixedNumber(reading.afterCents, 3) + "," + (reading.judged ? FixedNumber(reading.fretCents, 3) : "") +
             "," + FixedNumber(reading.uncertainty, 3) + "," + (reading.refret ? "yes" : "no") + "\n";
    }
  }
  return csv;
}

// Lengths are written in millimetres whatever the unit, as their keys say. The unit affects the
// "unit" entry and the wording of the "cure" lines.
std::string IntonationJsonOf(const IntonationCheck& check, const InstrumentSetup& setup, MeasureUnit unit) {
  using Json = nlohmann::ordered_json;
  // Made an array from the start, because a default value of this type is null and would be
  // written so if no string were added.
  Json strings = Json::array();
  for (const StringCure& string : check.strings) {
    Json readings = Json::array();
    for (const CheckedReading& reading : string.readings) {
      // Every inner pair begins with a text key, which makes the library build an object from the
      // list instead of an array of arrays. The keys keep this order in an ordered_json.
      readings.push_back({{"fret", reading.fret},
                          {"measured_cents", reading.measuredCents},
                          {"fitted_cents", reading.fittedCents},
                          {"after_cents", reading.afterCents},
                          {"fret_error_cents", reading.judged ? Json(reading.fretCents) : Json(nullptr)},
                          {"cents_uncertainty", reading.uncertainty},
                          {"refret", reading.refret}});
    }
    // An error or interval that cannot be estimated becomes null, matching the dash in the text
    // table.
    const auto judged = [&string](double value) { return string.freedom > 0 ? Json(value) : Json(nullptr); };
    // Takes a Json and not a double so that it can wrap judged: the nut's error is null if the nut
    // was not fitted or if there is no freedom.
    const auto nut = [&string](Json value) { return string.nutFitted ? value : Json(nullptr); };
    strings.push_back({{"string", string.string},
                       {"pitch", string.pitch},
                       {"freedom", string.freedom},
                       {"interval_factor_99", judged(string.interval)},
                       {"saddle_now_mm", string.saddleNowMm},
                       {"saddle_now_error_mm", judged(string.saddleNowError)},
                       {"saddle_move_mm", string.saddleMoveMm},
                       {"saddle_worth_moving", string.saddleWorth},
                       {"saddle_verdict", VerdictWord(string.saddleVerdict)},
                       {"nut_now_mm", nut(string.nutNowMm)},
                       {"nut_now_error_mm", nut(judged(string.nutNowError))},
                       {"nut_move_mm", nut(string.nutMoveMm)},
                       {"nut_worth_moving", string.nutWorth},
                       {"nut_verdict", string.nutFitted ? Json(VerdictWord(string.nutVerdict)) : Json(nullptr)},
                       {"rms_before_cents", string.rmsBefore},
                       {"rms_after_cents", string.rmsAfter},
                       {"readings", readings}});
  }
  // The frets to refret stand here as numbers besides their sentence in "cure", so a program need
  // not parse the words.
  const Json report = {{"measured", "tuner"},
                       {"against", setup.against == TunedAgainst::Harmonic ? "harmonic" : "open"},
                       {"unit", UnitSymbol(unit)},
                       {"scale_mm", setup.scaleMm},
                       {"action_nut_mm", setup.action.nutMm},
                       {"action_saddle_mm", setup.action.saddleMm},
                       {"tolerance_cents", setup.toleranceCents},
                       {"nut_move_mm", check.nutMoveMm ? Json(*check.nutMoveMm) : Json(nullptr)},
                       {"strings", strings},
                       {"cure", CureLines(check, unit)},
                       {"refret", check.refret},
                       {"notes", ModelNotes(check, setup)}};
  // Indents by two spaces. The library throws here if a string is not valid UTF-8, so the pitches
  // must be.
  return report.dump(2) + "\n";
}

}  // namespace

// Chooses the writer for the format. The paper matters to the PDF alone, and the CSV ignores the
// setup and the unit.
std::string IntonationReportOf(const IntonationCheck& check, const InstrumentSetup& setup, MeasureUnit unit,
                               CheckFormat format, PaperSize paper) {
  switch (format) {
    case CheckFormat::Csv: return IntonationCsvOf(check);
    case CheckFormat::Json: return IntonationJsonOf(check, setup, unit);
    case CheckFormat::Pdf: {
      // The tolerance goes in twice, as words in the title and as the plot's own value, so that
      // the caption and the band agree.
      CentsPlot plot{
          "each reading, cents (sharp up); the band: " + ExactNumber(setup.toleranceCents) + " cents either way",
          setup.toleranceCents,
          {}};
      // One series a string, with the readings as measured; the fitted and after values appear
      // only in the text that follows the plot.
      for (const StringCure& string : check.strings) {
        CentsSeries series{"string " + std::to_string(string.string) + " (" + string.pitch + ")", {}};
        for (const CheckedReading& reading : string.readings)
          series.points.push_back({reading.fret, reading.measuredCents, 0});
        plot.series.push_back(std::move(series));
      }
      std::vector<std::string> headline = {"cure:"};
      for (const std::string& line : CureLines(check, unit)) headline.push_back("  " + line);
      // A size of 1 means that CureLines added nothing after the heading, so the bare "cure:" is
      // replaced by a full sentence.
      if (headline.size() == 1) headline = {"cure: none the readings support"};
      return ReportPdfOf("TALVO check of a tuner's readings", headline, plot, {}, IntonationTextOf(check, setup, unit),
                         paper);
    }
    // Leaves the switch for the return below, which also gives the function a result for a value
    // outside the enumerators.
    case CheckFormat::Text: break;
  }
  return IntonationTextOf(check, setup, unit);
}

}  // namespace talvo
