// The templates' options: the paper (given, or the system's as Debian sets it), the print's
// correction, the strip's width, the kerf and the extension past the last fret.
#include <langinfo.h>
#include <paper.h>
#include <sys/stat.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "command/request_options.h"
#include "frets/option_names.h"
#include "measure/length_reader.h"
#include "measure/number_text.h"
#include "measure/outside_text.h"

namespace talvo {
namespace {

// Turns the templates' option texts into checked values and gives back a Refusal at the first that
// does not fit. TemplateOptionsOf drives the rest and needs the design's fret positions, because a
// given kerf or a pin must be narrower than the closest frets. When a paper is wanted but not
// named, SystemPaper asks LibpaperPaper, then LocalePaper, then settles on Letter. That search
// writes to the process's environment and LC_PAPER locale, so it must not run while other threads
// use them.
constexpr LengthRange kPinRange{0.5, 10};                                       // a needle's to a dowel's
constexpr Length kSixteenthOfAnInch = Length::Of(0.0625, MeasureUnit::Inches);  // the boxes' usual pin
constexpr double kLeastCorrection = 0.9;
constexpr double kMostCorrection = 1.1;

}  // namespace

Checked<Paper> PaperOption(std::string_view text) { return WordOption(kPapers, text); }

Checked<Correction> CorrectionOption(std::string_view text) {
  const auto comma = text.find(',');
  std::vector<double> factors;
  // Without a comma both parts are the whole text, so "1.01" gives 1.01 twice, while "1.01,0.99"
  // gives 1.01 and then 0.99.
  for (const std::string_view part :
       {text.substr(0, comma), comma == std::string_view::npos ? text : text.substr(comma + 1)}) {
    const auto factor = FactorOf(part);
    // An unreadable factor becomes 0, which lies outside the range and so shares its refusal.
    const double value = factor ? *factor : 0;
    if (!(value >= kLeastCorrection && value <= kMostCorrection)) {
      return Refusal{.why =
                         QuotedText(part) +
                         " is not a factor from 0.9 to 1.1: the bar's length over what it measures, such as 100/98.2"};
    }
    factors.push_back(value);
  }
  return Correction{factors[0], factors[1]};
}

std::optional<Paper> LocalePaper() {
  const char* name = std::setlocale(LC_PAPER, "");
  const std::string_view locale = name == nullptr ? "C" : name;
  if (locale == "C" || locale == "POSIX" || locale.substr(0, 2) == "C.") return std::nullopt;  // these name no paper
  // glibc carries these two items as whole millimetres in the pointer value itself, so the pointer
  // is converted and must not be dereferenced.
  const auto width = static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo(_NL_PAPER_WIDTH)));
  const auto height = static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo(_NL_PAPER_HEIGHT)));
  std::setlocale(LC_PAPER, "C");
  for (const PaperEntry& entry : kPapers) {
    // The locale holds whole millimetres, so the table's sizes are rounded first: 215.9 by 279.4
    // is compared as 216 by 279.
    if (std::lround(entry.size.widthMm) == width && std::lround(entry.size.heightMm) == height) return entry.value;
  }
  return std::nullopt;
}

namespace {

std::optional<Paper> PaperNamed(std::string word) {
  // Lower case lets "A4" be looked up as "a4"; the unsigned char parameter matters because tolower
  // is undefined for negative values.
  std::transform(word.begin(), word.end(), word.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const auto paper = PaperOption(word);
  return !paper ? std::nullopt : std::optional<Paper>(*paper);
}

// The file libpaper would read is read only where it is a plain file: a FIFO there would
// hang the command.
bool PaperFileReadable() {
  const char* named = std::getenv("PAPERCONF");
  struct stat status {};
  // An empty PAPERCONF counts as unset. stat follows links, so a link to a plain file passes.
  if (stat(named != nullptr && *named != '\0' ? named : "/etc/papersize", &status) != 0)
    return true;  // libpaper's default then
  return S_ISREG(status.st_mode);
}

}  // namespace

SystemPaperChoice LibpaperPaper() {
  SystemPaperChoice choice;
  const char* variable = std::getenv("PAPERSIZE");
  if (variable != nullptr && *variable != '\0') {
    choice.paper = PaperNamed(variable);
    if (choice.paper) return choice;
    // The warning stays in the choice even when the file read below supplies a paper.
    choice.warning = "PAPERSIZE " + WordOption(kPapers, variable).refusal().why + "; it is passed over";
  }
  if (!PaperFileReadable()) return choice;
  // Copied before unsetenv, since the pointer from getenv may not outlive the variable's removal.
  const std::string kept = variable != nullptr ? variable : "";
  if (variable != nullptr) unsetenv("PAPERSIZE");  // for libpaper to read the file, as for an empty or unknown name
  paperinit();
  char* name = systempapername();  // the file PAPERCONF or /etc/papersize names; none: neither
  paperdone();
  if (variable != nullptr) setenv("PAPERSIZE", kept.c_str(), 1);
  if (name == nullptr) return choice;
  // PaperNamed takes its own copy of the name, so the C string can be freed straight after.
  choice.paper = PaperNamed(name);
  std::free(name);
  return choice;
}

SystemPaperChoice SystemPaper() {
  SystemPaperChoice choice = LibpaperPaper();
  // Letter as the last resort means the paper is set on return, which TemplateOptionsOf relies on
  // when it dereferences it.
  if (!choice.paper) choice.paper = LocalePaper().value_or(Paper::Letter);
  return choice;
}

Checked<TemplateOptions> TemplateOptionsOf(const TemplateTexts& texts, const Design& design) {
  TemplateOptions options;
  if (texts.width && design.request.strings) {
    return Refusal{kWidthOption, std::string("a board with strings is as wide as they spread and its overhang; give ") +
                                     kOverhangOption};
  }
  if (texts.width) {
    const auto width = BoundedLength(*texts.width, {0, 1000});
    if (!width) return width.refusal().For(kWidthOption);
    options.stripWidth = *width;
  }
  if (texts.kerf) {
    const auto kerf = BoundedLength(*texts.kerf, {0, 100, true});
    if (!kerf) return kerf.refusal().For(kKerfOption);
    const double smallest = SmallestSpacingMm(design.positions);
    // A kerf equal to the gap is refused too, as neighbouring slots would meet: with frets 8 mm
    // apart, 8 fails and 7.9 passes.
    if (kerf->Mm() >= smallest) {
      char apart[32];
      std::snprintf(apart, sizeof apart, "%.2f", smallest);
      return Refusal{kKerfOption,
                     QuotedText(*texts.kerf) + " is not narrower than the closest frets, " + apart + " mm apart"};
    }
    options.kerf = *kerf;
  }
  // The wire's slot, drawn as the saw's kerf unless one is given.
  if (design.request.board.wire && !texts.kerf) options.kerf = design.request.board.tang;
  if (texts.extend) {
    const auto extend = BoundedLength(*texts.extend, {0, 50, true});
    if (!extend) return extend.refusal().For(kExtendOption);
    options.extend = *extend;
  }
  // The word "board" is taken before the table of papers is searched, and it sets a flag instead
  // of a paper.
  if (texts.paper && *texts.paper == "board") {
    options.paperOfTheBoard = true;
  } else if (texts.paper) {
    const auto paper = PaperOption(*texts.paper);
    if (!paper) return paper.refusal().For(kPaperOption);
    options.paper = *paper;
  } else if (texts.onPaper) {
    // The environment and locale are consulted only here, when no paper was named.
    const SystemPaperChoice system = SystemPaper();
    options.paper = *system.paper;
    options.paperWarning = system.warning;
  }
  if (texts.correction) {
    const auto correction = CorrectionOption(*texts.correction);
    if (!correction) return correction.refusal().For(kCorrectionOption);
    options.correction = *correction;
  }
  if (texts.pin && !texts.jig) return Refusal{kPinOption, std::string("is for ") + kJigOption + " index-strip"};
  if (texts.jig) {
    if (*texts.jig != "index-strip")
      return Refusal{kJigOption, QuotedText(*texts.jig) + " is not a jig TALVO draws: index-strip"};
    // The default of 1.5875 mm is wrapped as a Checked length so that it passes through the same
    // tests as a given pin; frets 1.5 mm apart refuse it as well.
    const auto pin = texts.pin ? BoundedLength(*texts.pin, kPinRange) : Checked<Length>(kSixteenthOfAnInch);
    if (!pin) return pin.refusal().For(kPinOption);
    if (pin->Mm() >= SmallestSpacingMm(design.positions)) {
      return Refusal{kPinOption, FixedNumber(pin->Mm(), 3) + " mm is not narrower than the closest frets, " +
                                     FixedNumber(SmallestSpacingMm(design.positions), 2) + " mm apart"};
    }
    options.indexStrip = *pin;
  }
  options.cut = texts.cut;
  options.leftHanded = texts.leftHanded;
  return options;
}

}  // namespace talvo
