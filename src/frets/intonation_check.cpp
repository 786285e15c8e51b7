// The readings fitted twice with the same model: once to what the tuner read (where the
// saddles and the nut are now), once to no error at all (where they should be); the moves
// are the difference.
#include "frets/intonation_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "frets/board_check.h"
#include "frets/option_names.h"
#include "measure/length_reader.h"
#include "measure/number_reader.h"
#include "measure/outside_text.h"

namespace talvo {
namespace {

constexpr double kMostReadingCents = 100;  // past a semitone the tuner names another note

struct ReadingColumns {
  int string = -1, fret = -1, cents = -1;
};

Checked<ReadingColumns> ReadingColumnsOf(std::string_view header) {
  ReadingColumns columns;
  const std::vector<std::string_view> names = TrimmedItems(header);
  for (std::size_t i = 0; i < names.size(); ++i) {
    int* column = names[i] == "string"  ? &columns.string
                  : names[i] == "fret"  ? &columns.fret
                  : names[i] == "cents" ? &columns.cents
                                        : nullptr;
    if (column == nullptr) {
      return Refusal{.why = "the header's '" + PrintableText(names[i]) +
                            "' is no column of a tuner's readings: string, fret and cents"};
    }
    if (*column != -1) return Refusal{.why = "the header names '" + PrintableText(names[i]) + "' twice"};
    *column = static_cast<int>(i);
  }
  if (columns.string == -1 || columns.fret == -1 || columns.cents == -1)
    return Refusal{.why = "a tuner's readings name string, fret and cents"};
  return columns;
}

// A string by its number as players give it, or by its note where one string has it.
std::optional<int> PlayersNumberOf(std::string_view text, const std::vector<std::string>& pitches) {
  const int strings = static_cast<int>(pitches.size());
  if (const auto number = WholeNumberOf(text)) return *number >= 1 && *number <= strings ? number : std::nullopt;
  const auto named = std::find(pitches.begin(), pitches.end(), text);
  if (named == pitches.end() || std::find(named + 1, pitches.end(), text) != pitches.end()) return std::nullopt;
  return strings - static_cast<int>(named - pitches.begin());
}

Checked<TunerReading> ReadingOf(std::string_view line, const ReadingColumns& columns,
                                const std::vector<std::string>& pitches) {
  const std::vector<std::string_view> fields = TrimmedItems(line);
  const auto last = static_cast<std::size_t>(std::max({columns.string, columns.fret, columns.cents}));
  if (fields.size() <= last)
    return Refusal{.why = "the row has " + std::to_string(fields.size()) + " fields, fewer than the header's columns"};
  const auto field = [&fields](int column) { return fields[static_cast<std::size_t>(column)]; };
  const auto string = PlayersNumberOf(field(columns.string), pitches);
  if (!string) {
    return Refusal{.why = QuotedText(field(columns.string)) +
                          " is not a string of the string set: give 1 (the highest) to " +
                          std::to_string(pitches.size()) + ", or a note one string has, such as " + pitches.front()};
  }
  const auto fret = WholeNumberOf(field(columns.fret));
  if (!fret || *fret < 1 || *fret > kMostBoardFrets)
    return Refusal{.why = QuotedText(field(columns.fret)) + " is not a fret: give 1 to 240"};
  const auto cents = NumberOf(field(columns.cents));
  if (!cents || !(std::abs(cents->value) <= kMostReadingCents)) {
    return Refusal{.why = QuotedText(field(columns.cents)) +
                          " is not a tuner's reading: give cents from -100 to +100, such as +3"};
  }
  return TunerReading{*string, *fret, cents->value, 0};
}

double RatioOf(int fret, const ScalaTuning* scala) {
  return scala == nullptr ? std::exp2(fret / 12.0) : RatioOfStep(*scala, fret);
}

// The strings read, each with its readings as the fit's targets.
struct ReadStrings {
  std::vector<int> numbers;
  std::vector<StringTargets> targets;
  std::vector<std::vector<int>> frets;
};

// The readings by string, those at the frets to refret left out of the fit.
ReadStrings ReadStringsOf(const std::vector<TunerReading>& readings, const InstrumentSetup& setup,
                          const std::set<int>& refret) {
  std::map<int, std::vector<TunerReading>, std::greater<>> byString;  // bass first, as the strings lie
  for (const TunerReading& reading : readings) byString[reading.string].push_back(reading);
  ReadStrings read;
  for (auto& [number, its] : byString) {
    std::sort(its.begin(), its.end(), [](const auto& one, const auto& other) { return one.fret < other.fret; });
    StringTargets string{setup.strings[setup.strings.size() - static_cast<std::size_t>(number)],
                         setup.scaleMm,
                         {},
                         {},
                         setup.against == TunedAgainst::Harmonic,
                         {}};
    std::vector<int> frets;
    for (const TunerReading& reading : its) {
      string.ratios.push_back(RatioOf(reading.fret, setup.scala));
      string.targets.push_back(reading.cents);
      string.leftOut.push_back(refret.count(reading.fret) > 0);
      frets.push_back(reading.fret);
    }
    read.numbers.push_back(number);
    read.targets.push_back(std::move(string));
    read.frets.push_back(std::move(frets));
  }
  return read;
}

// The largest change a move makes to any of a string's notes.
double LargestChange(const StringTargets& string, Action action, Setbacks from, Setbacks to) {
  const auto before = TargetedCents(string, action, from), after = TargetedCents(string, action, to);
  double largest = 0;
  for (std::size_t i = 0; i < before.size(); ++i) largest = std::max(largest, std::abs(after[i] - before[i]));
  return largest;
}

struct Spread {
  double variance = 0;  // the residuals' variance, cents squared
  int freedom = 0;
  double interval = 0;
};

Spread SpreadOf(const ReadStrings& read, const SharedSetbacks& now, Action action, std::size_t unknowns) {
  double squares = 0;
  std::size_t count = 0;
  for (std::size_t s = 0; s < read.targets.size(); ++s) {
    const StringTargets& string = read.targets[s];
    const auto fitted = TargetedCents(string, action, {now.saddlesMm[s], now.nutMm});
    for (std::size_t i = 0; i < fitted.size(); ++i) {
      if (string.leftOut[i]) continue;
      squares += std::pow(string.targets[i] - fitted[i], 2);
      ++count;
    }
  }
  Spread spread;
  spread.freedom = static_cast<int>(count) - static_cast<int>(unknowns);
  if (spread.freedom > 0) {
    spread.variance = squares / spread.freedom;
    spread.interval = StudentInterval(0.99, spread.freedom);
  }
  return spread;
}

bool PastInterval(double move, double error, const Spread& spread) {
  return spread.freedom == 0 || std::abs(move) > spread.interval * error;
}

MoveVerdict VerdictOf(double largestChangeCents, double toleranceCents, bool pastInterval) {
  if (!(largestChangeCents > toleranceCents)) return MoveVerdict::UnderTolerance;
  return pastInterval ? MoveVerdict::Worth : MoveVerdict::InsideInterval;
}

// A string's readings against the fit as the instrument stands: the fitted cents, and each
// fret's own error where the other readings can judge it.
std::vector<CheckedReading> ReadingsOf(const ReadStrings& read, std::size_t s, const SharedSetbacks& now,
                                       const Spread& spread, const InstrumentSetup& setup) {
  const StringTargets& string = read.targets[s];
  const auto fitted = TargetedCents(string, setup.action, {now.saddlesMm[s], now.nutMm});
  std::vector<CheckedReading> readings;
  for (std::size_t i = 0; i < fitted.size(); ++i) {
    CheckedReading reading;
    reading.fret = read.frets[s][i];
    reading.measuredCents = string.targets[i];
    reading.fittedCents = fitted[i];
    const double leverage = now.leverage[s][i];
    reading.uncertainty = std::sqrt(spread.variance * std::max(0.0, leverage));
    // A reading the fit hangs on alone (its leverage 1) cannot be judged against the others;
    // one left out of the fit is judged against it as it stands.
    const bool leftOut = string.leftOut[i];
    reading.judged = spread.freedom > 0 && (leftOut || leverage < 1 - 1e-9);
    if (reading.judged) {
      reading.fretCents = (reading.measuredCents - fitted[i]) / (leftOut ? 1 : 1 - leverage);
      reading.refret = std::abs(reading.fretCents) > setup.toleranceCents;
    }
    readings.push_back(reading);
  }
  return readings;
}

StringCure CureOf(const ReadStrings& read, std::size_t s, const SharedSetbacks& now, const SharedSetbacks& best,
                  const Spread& spread, const InstrumentSetup& setup) {
  const StringTargets& string = read.targets[s];
  const Setbacks present{now.saddlesMm[s], now.nutMm}, wanted{best.saddlesMm[s], best.nutMm};
  StringCure cure;
  cure.string = read.numbers[s];
  cure.pitch = string.string.pitch;
  cure.saddleNowMm = present.saddleMm;
  cure.saddleNowError = std::sqrt(spread.variance * now.inverse[s][s]);
  cure.saddleMoveMm = wanted.saddleMm - present.saddleMm;
  cure.saddleVerdict = VerdictOf(LargestChange(string, setup.action, present, {wanted.saddleMm, present.nutMm}),
                                 setup.toleranceCents, PastInterval(cure.saddleMoveMm, cure.saddleNowError, spread));
  cure.saddleWorth = cure.saddleVerdict == MoveVerdict::Worth;
  cure.readings = ReadingsOf(read, s, now, spread, setup);
  const auto left = TargetedCents(string, setup.action, wanted);
  std::vector<double> after;
  for (std::size_t i = 0; i < left.size(); ++i) {
    CheckedReading& reading = cure.readings[i];
    reading.afterCents = reading.measuredCents - reading.fittedCents + left[i];
    after.push_back(reading.afterCents);
  }
  cure.rmsBefore = SummaryOf(string.targets).rms;
  cure.rmsAfter = SummaryOf(after).rms;
  return cure;
}

}  // namespace

bool NamesCents(std::string_view text) {
  const auto lines = CsvLinesOf(text, kLargestMeasuredFile);
  if (!lines || lines->empty()) return false;
  const auto names = TrimmedItems(lines->front().text);
  return std::find(names.begin(), names.end(), "cents") != names.end();
}

Checked<std::vector<TunerReading>> ReadTunerReadings(std::string_view text, const std::vector<std::string>& pitches) {
  const auto lines = CsvLinesOf(text, kLargestMeasuredFile);
  if (!lines) return lines.refusal();
  std::optional<ReadingColumns> columns;
  std::vector<TunerReading> readings;
  std::map<std::pair<int, int>, int> lineOf;
  for (const auto& [number, line] : *lines) {
    if (!columns) {
      auto read = ReadingColumnsOf(line);
      if (!read) return AtLine(number, read.refusal().why);
      columns = *read;
      continue;
    }
    auto row = ReadingOf(line, *columns, pitches);
    if (!row) return AtLine(number, row.refusal().why);
    TunerReading reading = *row;
    reading.line = number;
    if (const auto [first, fresh] = lineOf.emplace(std::pair{reading.string, reading.fret}, number); !fresh) {
      return AtLine(number, "string " + std::to_string(reading.string) + " at fret " + std::to_string(reading.fret) +
                                " is read twice, first on line " + std::to_string(first->second));
    }
    readings.push_back(reading);
  }
  if (!columns) return AtLine(0, "the file has no header: string, fret and cents");
  if (readings.empty()) return AtLine(0, "the file has no readings");
  return readings;
}

namespace {

struct Fitted {
  ReadStrings read;
  SharedSetbacks now;
  Spread spread;
};

Fitted FittedWithout(const std::vector<TunerReading>& readings, const InstrumentSetup& setup,
                     const std::set<int>& refret, bool fitNut) {
  Fitted fitted{ReadStringsOf(readings, setup, refret), {}, {}};
  fitted.now = FitSharedSetbacks(fitted.read.targets, setup.action, fitNut);
  if (!fitted.now.inverse.empty())
    fitted.spread = SpreadOf(fitted.read, fitted.now, setup.action, fitted.now.inverse.size());
  return fitted;
}

// Where the setbacks should be for the readings fitted: no error at all wanted.
SharedSetbacks InTune(const Fitted& fitted, const InstrumentSetup& setup, bool fitNut) {
  std::vector<StringTargets> inTune = fitted.read.targets;
  for (StringTargets& string : inTune) std::fill(string.targets.begin(), string.targets.end(), 0);
  return FitSharedSetbacks(inTune, setup.action, fitNut);
}

// The fret whose reading is the furthest from the model, past the tolerance, among those still
// fitted; none where every reading is in, or where leaving it out would leave a string
// unread or the fit without freedom.
std::optional<int> WorstFret(const Fitted& fitted, const InstrumentSetup& setup) {
  std::optional<int> worst;
  double largest = setup.toleranceCents;
  const std::size_t strings = fitted.read.targets.size();
  for (std::size_t s = 0; s < strings; ++s) {
    const auto readings = ReadingsOf(fitted.read, s, fitted.now, fitted.spread, setup);
    for (std::size_t i = 0; i < readings.size(); ++i) {
      const CheckedReading& reading = readings[i];
      if (fitted.read.targets[s].leftOut[i] || !reading.judged || std::abs(reading.fretCents) <= largest) continue;
      largest = std::abs(reading.fretCents);
      worst = reading.fret;
    }
  }
  if (!worst) return std::nullopt;
  int lost = 0;
  for (std::size_t s = 0; s < strings; ++s) {
    const auto& frets = fitted.read.frets[s];
    const auto& leftOut = fitted.read.targets[s].leftOut;
    int kept = 0;
    for (std::size_t i = 0; i < frets.size(); ++i) {
      if (!leftOut[i] && frets[i] != *worst) ++kept;
      if (!leftOut[i] && frets[i] == *worst) ++lost;
    }
    if (kept == 0) return std::nullopt;
  }
  if (fitted.spread.freedom - lost < 1) return std::nullopt;
  return worst;
}

// One string's check: fitted, then refitted without the fret furthest from the model while
// one is off by more than the tolerance (a fret set wrong pulls the fit toward itself and
// would make its neighbours look wrong too); its saddle's and its nut's moves.
Checked<StringCure> CheckedString(const std::vector<TunerReading>& readings, const InstrumentSetup& setup) {
  std::set<int> frets;
  for (const TunerReading& reading : readings) frets.insert(reading.fret);
  const bool fitNut = frets.size() > 1;
  std::set<int> refret;
  Fitted fitted = FittedWithout(readings, setup, refret, fitNut);
  if (fitted.now.inverse.empty()) {
    return Refusal{kMeasuredOption, "string " + std::to_string(readings.front().string) +
                                        "'s readings cannot be fitted: the model cannot tell its saddle from its nut"};
  }
  for (std::size_t round = 0; round <= frets.size(); ++round) {
    const auto worst = WorstFret(fitted, setup);
    if (!worst) break;
    refret.insert(*worst);
    Fitted without = FittedWithout(readings, setup, refret, fitNut);
    if (without.now.inverse.empty()) break;
    fitted = std::move(without);
  }
  const SharedSetbacks& now = fitted.now;
  const SharedSetbacks best = InTune(fitted, setup, fitNut);
  const Spread& spread = fitted.spread;
  // Real strings want a few millimetres; past a twentieth of the scale the scale, the string
  // set or the readings are wrong, as the intonation feature refuses such a setback too.
  for (const double setback : {now.saddlesMm[0], now.nutMm, best.saddlesMm[0], best.nutMm}) {
    if (!(std::abs(setback) <= setup.scaleMm / 20)) {
      return Refusal{kMeasuredOption,
                     "string " + std::to_string(readings.front().string) +
                         "'s readings put its saddle or nut over a twentieth of the scale from its place: check " +
                         kScaleOption + ", the string set and the readings"};
    }
  }
  StringCure cure = CureOf(fitted.read, 0, now, best, spread, setup);
  cure.freedom = spread.freedom;
  cure.interval = spread.interval;
  cure.nutFitted = fitNut;
  if (fitNut) {
    cure.nutNowMm = now.nutMm;
    cure.nutNowError = std::sqrt(spread.variance * now.inverse.back().back());
    cure.nutMoveMm = best.nutMm - now.nutMm;
    const double change = LargestChange(fitted.read.targets[0], setup.action, {now.saddlesMm[0], now.nutMm},
                                        {now.saddlesMm[0], best.nutMm});
    cure.nutVerdict = VerdictOf(change, setup.toleranceCents, PastInterval(cure.nutMoveMm, cure.nutNowError, spread));
    cure.nutWorth = cure.nutVerdict == MoveVerdict::Worth;
  }
  return cure;
}

// Where every string whose nut is worth moving wants the same move, to a tenth of a
// millimetre, the nut moves as one piece by their mean.
std::optional<double> OneNutMove(const std::vector<StringCure>& strings) {
  constexpr double kAlikeMm = 0.1;
  double least = 0, most = 0, sum = 0;
  int count = 0;
  for (const StringCure& string : strings) {
    if (!string.nutWorth) continue;
    least = count == 0 ? string.nutMoveMm : std::min(least, string.nutMoveMm);
    most = count == 0 ? string.nutMoveMm : std::max(most, string.nutMoveMm);
    sum += string.nutMoveMm;
    ++count;
  }
  if (count == 0 || most - least > kAlikeMm) return std::nullopt;
  return sum / count;
}

}  // namespace

// Each string on its own, as the intonation feature fits it: its saddle and its own nut.
Checked<IntonationCheck> CheckIntonation(const std::vector<TunerReading>& readings, const InstrumentSetup& setup) {
  std::map<int, std::vector<TunerReading>, std::greater<>> byString;  // bass first, as the strings lie
  for (const TunerReading& reading : readings) byString[reading.string].push_back(reading);
  IntonationCheck check;
  std::set<int> flagged;
  for (const auto& [string, its] : byString) {
    auto cure = CheckedString(its, setup);
    if (!cure) return cure.refusal();
    check.strings.push_back(*std::move(cure));
    for (const CheckedReading& reading : check.strings.back().readings) {
      if (reading.refret) flagged.insert(reading.fret);
    }
  }
  check.nutMoveMm = OneNutMove(check.strings);
  check.refret.assign(flagged.begin(), flagged.end());
  return check;
}

}  // namespace talvo
