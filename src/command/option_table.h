// Every option of talvo frets, calibrate, serve and check, named once: its names, its value's
// kind, its help and its default, where its text is kept, and which formats have no use
// for it. The command line's registration, the help, the unused-option warnings, the
// usage pre-check and the words taken in any case are all made from this one table.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "command/request_options.h"
#include "formats/output_format.h"

namespace talvo {

// Sending the PDF to a CUPS queue in place of writing it.
struct PrintTexts {
  bool print = false;
  std::optional<std::string> printer;
  std::optional<std::string> copies;
};

// Every text either command was given, as given: calibrate uses the paper, the correction,
// the output and the print.
struct CommandTexts {
  RequestTexts request;
  TemplateTexts drawing;
  GcodeTexts gcode;
  SolidTexts solid;
  PrintTexts print;
  std::optional<std::string> format;  // text, or pdf with --print
  std::optional<std::string> output;  // none: standard output
  std::optional<std::string> table;
  std::optional<std::string> design;      // a design file to read the request from
  std::optional<std::string> saveDesign;  // and to write it to
  std::optional<std::string> address;     // where talvo serve listens
  std::optional<std::string> port;
  std::optional<std::string> idleTimeout;     // seconds a connection waits for its next request
  std::optional<std::string> requestTimeout;  // seconds a request's bytes have to come, and its answer to go
  std::optional<std::string> measured;        // talvo check's measured board or tuner's readings
  std::optional<std::string> tolerance;
  std::optional<std::string> standardErrors;
  std::optional<std::string> against;  // open or harmonic
  // Where a design file gave an option ("--strings" to "board.toml:3"), for its refusal.
  std::map<std::string, std::string> designLines;
};

// The commands a row is an option of.
enum Commands : unsigned {
  kFrets = 1,
  kCalibrate = 2,
  kBoth = kFrets | kCalibrate,
  kServe = 4,
  kCheck = 8,
  kFretsAndCheck = kFrets | kCheck
};

// What an option is for, where a format has no use for it: each with its one warning.
// And what makes a board with strings of a plain strip, and asks for intonation.
enum class Purpose {
  None,
  Gcode,
  CsvTable,
  FretLines,
  Templates,
  Printing,
  PdfPaper,
  SvgStyle,
  Board,
  Intonation,
  Solid
};

// The groups of talvo frets's options: the help lists them so, a design file has a comment
// line a group, and the designer's page a box.
enum class OptionGroupId { kRequest, kTuning, kBoard, kStrings, kMarkers, kIntonation, kGcode, kTemplates, kPrinting };

struct OptionRow {
  Commands commands;
  const char* name;              // "--scale", from the option names
  const char* letter = nullptr;  // the short name, "-o"; none for most
  const char* label = nullptr;   // as a maker says it, the designer's label: "Scale length"
  OptionGroupId group = OptionGroupId::kRequest;
  const char* typeName = nullptr;  // "LENGTH"; none for a flag
  const char* help = nullptr;
  const char* defaultText = nullptr;                             // the help's "; default ..."; none where there is none
  std::optional<std::string>& (*text)(CommandTexts&) = nullptr;  // none for a flag
  bool& (*flag)(CommandTexts&) = nullptr;                        // none for an option with a value
  bool words = false;                    // words chosen from, taken in any case: --paper A4, --format PDF
  bool file = false;                     // a file's name, which the fuzzer does not give
  std::array<Purpose, 3> purposes = {};  // each with the formats that have no use for it
  const char* choices = nullptr;         // the words a menu offers, blank-separated: "in cm mm"
  // Where the option means something only with another: "string-set" (given), or
  // "intonation=just" (one of the words given); none where it always applies.
  const char* appliesWith = nullptr;
};

// Every row, in the help's order: frets' own, calibrate's own, then both's.
std::span<const OptionRow> OptionTable();

// The row's long name, as messages name it: "--output".
std::string LongName(const OptionRow& row);
// Its names as the command line takes them: "-o,--output".
std::string NamesOf(const OptionRow& row);
// The help beside the row's names: its help and, where it has one, its default.
std::string HelpOf(const OptionRow& row);

// A group of options: its title, the word that asks for it alone (talvo frets --help
// gcode) and a command that shows it in use.
struct OptionGroup {
  OptionGroupId id;
  const char* title;
  const char* word;
  std::string example;
};
std::span<const OptionGroup> OptionGroups();

// The group a row stands in, as its row says.
const OptionGroup& GroupOf(const OptionRow& row);

// Whether any option of the purpose is given.
bool AnyGiven(const RequestTexts& texts, Purpose purpose);

// The words of a given option in lower case, for every option that chooses among words.
CommandTexts WithWordsInLowerCase(CommandTexts texts);

// The warnings for the options given that the format has no use for, one a purpose,
// naming only the options given.
std::vector<std::string> UnusedOptionWarnings(const CommandTexts& texts, OutputFormat format);

}  // namespace talvo
