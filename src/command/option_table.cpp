// The one table of the commands' options, and everything made from it.
#include "command/option_table.h"

#include "command/option_rows.h"
#include "frets/option_names.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace talvo {
namespace {

bool Given(const OptionRow& row, CommandTexts& texts) {
  return row.flag ? row.flag(texts) : row.text(texts).has_value();
}

bool HasPurpose(const OptionRow& row, Purpose purpose) {
  return std::find(row.purposes.begin(), row.purposes.end(), purpose) != row.purposes.end();
}

bool AnyGivenOf(CommandTexts texts, Purpose purpose) {
  return std::any_of(OptionTable().begin(), OptionTable().end(),
                     [&](const OptionRow& row) { return HasPurpose(row, purpose) && Given(row, texts); });
}

// The options given of a purpose, named as a sentence does: "--kerf", "--kerf and --paper",
// "--width, --kerf and --paper"; with the verb and the pronoun that agree with them.
struct GivenNames {
  std::string names;
  int count = 0;
  std::string Are() const { return names + (count == 1 ? " is" : " are"); }
  const char* Them() const { return count == 1 ? "it" : "them"; }
};

// Each purpose, the formats that have no use for an option of it, and what the warning says.
struct PurposeRule {
  Purpose purpose;
  bool (*unusedIn)(OutputFormat format);
  std::string (*warning)(const GivenNames& given, OutputFormat format);
};

std::string Word(OutputFormat format) { return OutputFormatWord(format); }

const std::array<PurposeRule, 8> kPurposes = {{
    {Purpose::Gcode, [](OutputFormat format) { return format != OutputFormat::Gcode; },
     [](const GivenNames& given, OutputFormat format) {
       return given.Are() + " for G-code; a " + Word(format) + " has no use for " + given.Them();
     }},
    {Purpose::CsvTable, [](OutputFormat format) { return format != OutputFormat::Csv; },
     [](const GivenNames& given, OutputFormat format) {
       return given.names + " chooses the CSV's table; a " + Word(format) + " has every table";
     }},
    {Purpose::FretLines,
     [](OutputFormat format) { return IsTable(format) || format == OutputFormat::Gcode || IsSolid(format); },
     [](const GivenNames& given, OutputFormat format) {
       return given.names + " draws the fret lines of a template; a " + Word(format) +
              (IsTable(format) ? " table" : "") + " has no use for " + given.Them();
     }},
    {Purpose::Templates, [](OutputFormat format) { return IsTable(format); },
     [](const GivenNames& given, OutputFormat format) {
       return given.Are() + " for templates; a " + Word(format) + " table has no use for " + given.Them();
     }},
    {Purpose::SvgStyle, [](OutputFormat format) { return format != OutputFormat::Svg; },
     [](const GivenNames& given, OutputFormat format) {
       return given.Are() + " a style of the SVG; a " + Word(format) + " has no use for " + given.Them();
     }},
    {Purpose::Printing,
     [](OutputFormat format) {
       return format == OutputFormat::Dxf || format == OutputFormat::Gcode || IsSolid(format);
     },
     [](const GivenNames& given, OutputFormat format) {
       return given.Are() + " for printing; a " + OutputFormatTitle(format) + " is drawn at true size, never scaled";
     }},
    {Purpose::PdfPaper, [](OutputFormat format) { return format == OutputFormat::Svg; },
     [](const GivenNames& given, OutputFormat) {
       return given.Are() + " for the PDF; an SVG is one piece, on no paper";
     }},
    {Purpose::Solid, [](OutputFormat format) { return !IsSolid(format); },
     [](const GivenNames& given, OutputFormat format) {
       return given.Are() + " for the board's solid (STEP, STL); a " + Word(format) + " has no use for " + given.Them();
     }},
}};

}  // namespace

// One table, though its rows are kept in two files by their groups.
std::span<const OptionRow> OptionTable() {
  static const std::vector<OptionRow> rows = [] {
    std::vector<OptionRow> joined(RequestAndBoardRows().begin(), RequestAndBoardRows().end());
    joined.insert(joined.end(), LaterRows().begin(), LaterRows().end());
    return joined;
  }();
  return rows;
}

namespace {

// Each group in the order the help first shows it; the board's own options stand on both
// sides of the strings'.
// Made when first asked for, as their examples are made from the options' names.
const std::array<OptionGroup, 9>& Groups() {
  static const std::array<OptionGroup, 9> groups = {{
      {OptionGroupId::kRequest, "the request", "request",
       std::string("talvo frets ") + kScaleOption + " 25.5in " + kFretsOption + " 22 " + kFormatOption +
           " pdf -o frets.pdf"},
      {OptionGroupId::kTuning, "tuning", "tuning",
       std::string("talvo frets ") + kScaleOption + " 650mm " + kDivisionsOption + " 19 " + kFretsOption + " 30"},
      {OptionGroupId::kBoard, "the board", "board",
       std::string("talvo frets ") + kScaleOption + " 25.5in " + kBassScaleOption + " 27in " + kPerpendicularOption +
           " 8"},
      {OptionGroupId::kStrings, "strings", "strings",
       std::string("talvo frets ") + kScaleOption + " 25.5in " + kStringsOption + " 6 " + kFormatOption +
           " svg -o board.svg"},
      {OptionGroupId::kMarkers, "markers", "markers",
       std::string("talvo frets ") + kScaleOption + " 25.5in " + kStringsOption + " 6 " + kMarkersOption + " guitar"},
      {OptionGroupId::kIntonation, "intonation", "intonation",
       std::string("talvo frets ") + kScaleOption + " 25.5in " + kStringSetOption +
           " examples/strings/light-steel.csv"},
      {OptionGroupId::kGcode, "G-code", "gcode",
       std::string("talvo frets ") + kScaleOption + " 25.5in " + kStringsOption + " 6 " + kTangOption + " 0.5mm " +
           kFormatOption + " gcode"},
      {OptionGroupId::kTemplates, "tables and templates", "templates",
       std::string("talvo frets ") + kScaleOption + " 25.5in " + kFormatOption + " csv " + kTableOption + " frets"},
      {OptionGroupId::kPrinting, "printing", "printing",
       std::string("talvo frets ") + kScaleOption + " 25.5in " + kPrintOption + " " + kPrinterOption + " Office " +
           kCopiesOption + " 2"},
  }};
  return groups;
}

// The tables a text (and the tuner's a PDF) writes as well as a CSV.
bool TableWrittenIn(const std::optional<std::string>& table, OutputFormat format) {
  if (format == OutputFormat::Text)
    return table == "tension" || table == "tuner" || table == "tuner-offsets" || table == "radius";
  return format == OutputFormat::Pdf && table == "tuner";
}

}  // namespace

std::span<const OptionGroup> OptionGroups() { return Groups(); }

const OptionGroup& GroupOf(const OptionRow& row) {
  return *std::find_if(Groups().begin(), Groups().end(),
                       [&](const OptionGroup& group) { return group.id == row.group; });
}

std::string LongName(const OptionRow& row) { return row.name; }

std::string NamesOf(const OptionRow& row) {
  return row.letter == nullptr ? std::string(row.name) : std::string(row.letter) + "," + row.name;
}

std::string HelpOf(const OptionRow& row) {
  return std::string(row.help) + (row.defaultText != nullptr ? "; default " + std::string(row.defaultText) : "");
}

bool AnyGiven(const RequestTexts& texts, Purpose purpose) {
  CommandTexts whole;
  whole.request = texts;
  return AnyGivenOf(std::move(whole), purpose);
}

CommandTexts WithWordsInLowerCase(CommandTexts texts) {
  for (const OptionRow& row : OptionTable()) {
    if (!row.words || !row.text(texts)) continue;
    std::string& word = *row.text(texts);
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  }
  return texts;
}

std::vector<std::string> UnusedOptionWarnings(const CommandTexts& texts, OutputFormat format) {
  CommandTexts given = texts;  // the accessors reach into texts they may change
  std::vector<std::string> warnings;
  for (const PurposeRule& rule : kPurposes) {
    if (!rule.unusedIn(format) || (rule.purpose == Purpose::CsvTable && TableWrittenIn(texts.table, format))) continue;
    std::vector<std::string> names;
    for (const OptionRow& row : OptionTable()) {
      if ((row.commands & kFrets) != 0 && HasPurpose(row, rule.purpose) && Given(row, given))
        names.push_back(LongName(row));
    }
    if (names.empty()) continue;
    GivenNames sentence{{}, static_cast<int>(names.size())};
    for (std::size_t i = 0; i < names.size(); ++i) {
      sentence.names += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    }
    warnings.push_back(rule.warning(sentence, format));
  }
  return warnings;
}

}  // namespace talvo
