// The command line through CLI11: every option is parsed and checked before anything
// is written; errors are one line that starts with the program's name.
#include "command/command_line.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include <CLI/CLI.hpp>

#include "build_commit.h"
#include "command/check_job.h"
#include "command/design_file.h"
#include "command/frets_job.h"
#include "command/helper_program.h"
#include "command/option_table.h"
#include "command/output_file.h"
#include "command/request_options.h"
#include "formats/check_report.h"
#include "formats/output_format.h"
#include "formats/template_writers.h"
#include "frets/option_names.h"
#include "measure/outside_text.h"
#include "version.h"

namespace talvo {
namespace {

// Turns the program's arguments into one of four commands and an exit status. RunCommandLine
// guards ParsedAndRun, which declares the options from the table, lets UsageRefusal read the
// words, and only then has CLI11 fill one CommandTexts for each command. The matching Run function
// turns those texts into bytes held in memory, and the bytes go to Written or to the printer;
// serve instead replaces the process with another program. A refusal is one line and status 2,
// output that fails is status 1, and both are settled in that order so that a refused request
// writes no output.
constexpr const char* kDescription =
    "TALVO works out where the frets of a fretted instrument go in equal temperament.\n"
    "With no arguments it runs full screen in the terminal; `talvo frets` writes a table, a template "
    "or G-code, `talvo calibrate` a page to measure a printer by, `talvo check` judges a board that exists, and `talvo "
    "serve` "
    "designs a board in a browser.";

constexpr std::size_t kHelpWidth = 80;
constexpr std::size_t kHelpColumn = 28;

// Words filled into lines of the help's width, the first after `first` (padded to the
// column), the others indented to it.
std::string Filled(std::string first, const std::string& text, std::size_t column) {
  // With the help's column of 28, a `first` of 27 characters still leaves one space before the
  // text; one of 28 goes on a line of its own and the text starts on the next.
  std::string lines;
  std::string line = std::move(first);
  if (!line.empty() && line.size() + 1 > column) {
    lines += line + "\n";
    line.clear();
  }
  // The line is now either empty or shorter than the column, so resize only pads and never cuts a
  // name.
  line.resize(column, ' ');
  bool empty = true;
  for (std::size_t start = 0; start < text.size();) {
    // After the last word find gives npos, which min turns into the text's size; start then passes
    // the end and the loop stops. Two spaces in a row make an empty word, which is skipped.
    const std::size_t space = std::min(text.find(' ', start), text.size());
    const std::string word = text.substr(start, space - start);
    start = space + 1;
    if (word.empty()) continue;
    // A line may be exactly 80 characters long: at 75, a word of 4 fits (75 + 1 + 4) and one of 5
    // wraps. While the line holds no word yet the test is skipped, so a word too long for the
    // width is set whole rather than wrapped for ever.
    if (!empty && line.size() + 1 + word.size() > kHelpWidth) {
      lines += line + "\n";
      line = std::string(column, ' ');
      empty = true;
    }
    line += (empty ? "" : " ") + word;
    empty = false;
  }
  return lines + line + "\n";
}

// The help in 80 columns: every description wrapped beside its option's name.
class HelpFormatter : public CLI::Formatter {
 public:
  std::string make_option(const CLI::Option* option, bool positional) const override {
    return Filled("  " + make_option_name(option, positional) + make_option_opts(option), make_option_desc(option),
                  kHelpColumn);
  }
  std::string make_subcommand(const CLI::App* command) const override {
    return Filled("  " + command->get_display_name(), command->get_description(), kHelpColumn);
  }
  // A group of the table under its title, with the word that asks for it alone and a
  // command that shows it in use.
  std::string make_group(std::string title, bool positional, std::vector<const CLI::Option*> options) const override {
    const auto groups = OptionGroups();
    const auto group =
        std::find_if(groups.begin(), groups.end(), [&](const OptionGroup& each) { return title == each.title; });
    if (group == groups.end()) return CLI::Formatter::make_group(title, positional, options);
    // CLI11 puts a blank line between groups, and none before the first.
    std::string text = (group == groups.begin() ? "\n" : "") + title + " (" + kHelpOption + " " + group->word +
                       "):\n  e.g. " + group->example + "\n";
    for (const CLI::Option* option : options) text += make_option(option, positional);
    return text;
  }
  std::string make_description(const CLI::App* app) const override {
    std::string text;
    const std::string description = app->get_description();
    for (std::size_t start = 0; start < description.size();) {
      const std::size_t end = std::min(description.find('\n', start), description.size());
      text += Filled("", description.substr(start, end - start), 0);
      start = end + 1;
    }
    return text;
  }
};

// Every option of the command, from the table; talvo frets's in the table's groups.
void AddOptions(CLI::App& app, Commands command, CommandTexts& texts) {
  for (const OptionRow& row : OptionTable()) {
    if ((row.commands & command) == 0) continue;
    CLI::Option* option = row.flag
                              ? app.add_flag(NamesOf(row), row.flag(texts), HelpOf(row))
                              : app.add_option(NamesOf(row), row.text(texts), HelpOf(row))->type_name(row.typeName);
    if (command == kFrets) option->group(GroupOf(row).title);
  }
}

// Returns the status for bad usage, so a caller can refuse and leave in one statement.
int Refuse(const std::string& message) {
  std::fprintf(stderr, "talvo: %s\n", message.c_str());
  return 2;
}

void Warn(const std::string& warning) { std::fprintf(stderr, "talvo: warning: %s\n", warning.c_str()); }

// A reader of standard output that goes away ends the command quietly, as it ends `seq`;
// every other failed write is reported. A file size limit is a failed write too.
int Written(const std::vector<OutputFile>& files) {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  RemoveTemporaryOnEndingSignals();
  const auto failure = WriteOutputs(files);
  if (!failure) return 0;
  if (failure->error == EPIPE && failure->standardOutput) EndByBrokenPipe();
  std::fprintf(stderr, "talvo: %s\n", failure->message.c_str());
  return 1;
}

// Printed, or written: a print that fails is one line and exit 1, as a failed write is.
int Written(const std::string& output, const std::string& bytes) { return Written({{output, bytes}}); }

int PrintedOrWritten(const std::optional<PrintRequest>& print, const std::string& output, const std::string& pdf) {
  if (!print) return Written(output, pdf);
  if (const auto failure = PrintPdf(pdf, *print)) {
    std::fprintf(stderr, "talvo: %s: %s\n", kPrintOption, failure->c_str());
    return 1;
  }
  return 0;
}

int RunFrets(const CommandTexts& texts) {
  if (texts.saveDesign && SameFile(*texts.saveDesign, texts.output.value_or("-"))) {
    return Refuse(std::string(kSaveDesignOption) + ": " + QuotedText(*texts.saveDesign) +
                  " is the file -o writes, which would keep one of the two: give the design a name of its own");
  }
  Checked<FretsJob> checked = FretsJobOf(texts);
  if (!checked) return Refuse(checked.refusal().Message());
  const FretsJob& job = *checked;
  // As gzip does: binary data is not for a terminal's screen.
  const bool binary = job.format == OutputFormat::Pdf || job.format == OutputFormat::Stl;
  if (binary && !job.print && job.output == "-" && isatty(STDOUT_FILENO)) {
    return Refuse(std::string(kFormatOption) + " " + OutputFormatWord(job.format) + ": will not write a" +
                  (job.format == OutputFormat::Pdf ? " PDF" : "n STL") +
                  " to a terminal; give -o FILE or redirect the output");
  }
  const Checked<std::string> designText = texts.saveDesign ? DesignBytesOf(job) : Checked<std::string>(std::string());
  if (!designText) return Refuse(designText.refusal().Message());
  for (const std::string& warning : job.warnings) Warn(warning);
  const Checked<std::string> bytes = OutputBytesOf(job);
  if (!bytes && IsSolid(job.format)) {  // the helper failed: the request was sound
    std::fprintf(stderr, "talvo: %s\n", bytes.refusal().Message().c_str());
    return 1;
  }
  if (!bytes) return Refuse(bytes.refusal().Message());
  if (!texts.saveDesign) return PrintedOrWritten(job.print, job.output, *bytes);
  // Only a request that gives its output is kept, and only with it: the design is put in
  // place after the output, and not at all when the output fails.
  if (!job.print) return Written({{job.output, *bytes}, {*texts.saveDesign, *designText}});
  if (const int status = PrintedOrWritten(job.print, job.output, *bytes); status != 0) return status;
  return Written(*texts.saveDesign, *designText);
}

// The calibration page, written or printed.
int RunCalibrate(const CommandTexts& texts) {
  const std::optional<std::string>& paperText = texts.drawing.paper;
  const std::string output = texts.output.value_or("-");
  const SystemPaperChoice system = paperText ? SystemPaperChoice{Paper::Letter, {}} : SystemPaper();
  if (!system.warning.empty()) Warn(system.warning);
  Paper paper = *system.paper;
  if (paperText) {
    const auto named = PaperOption(*paperText);
    if (!named) return Refuse(named.refusal().For(kPaperOption).Message());
    paper = *named;
  }
  Correction correction;
  if (texts.drawing.correction) {
    const auto given = CorrectionOption(*texts.drawing.correction);
    if (!given) return Refuse(given.refusal().For(kCorrectionOption).Message());
    correction = *given;
  }
  const auto print = PrintRequestOf(texts.print, true, output, paper, "TALVO printer calibration");
  if (!print) return Refuse(print.refusal().Message());
  if (!texts.print.print && output == "-" && isatty(STDOUT_FILENO)) {
    return Refuse(std::string("calibrate: will not write a PDF to a terminal; give ") + kPrintOption +
                  ", -o FILE or redirect the output");
  }
  return PrintedOrWritten(*print, output, CalibrationPdfOf(paper, correction));
}

// The designer's server is a program of its own: it brings the HTTP library and the
// shared runtimes, which no other command should wait to load.
std::string DesignerProgram() { return HelperProgram("talvo-designer", kInstalledDesigner); }

int RunServe(const CommandTexts& texts) {
  const std::string address = texts.address.value_or("127.0.0.1");
  if (address.empty() || address.find_first_of(" /\t") != std::string::npos || address != PrintableText(address)) {
    return Refuse(std::string(kAddressOption) + ": " + QuotedText(address) +
                  " is not an address: give one such as 127.0.0.1 or ::1");
  }
  const std::string portText = texts.port.value_or("8080");
  const std::optional<int> port = WholeNumberOf(portText);
  if (!port || *port > 65535) {
    return Refuse(std::string(kPortOption) + ": " + QuotedText(portText) +
                  " is not a port: give 1 to 65535, or 0 for any free one");
  }
  std::array<std::string, 2> seconds;
  for (const auto& [text, option, fallback, into] :
       {std::tuple{&texts.idleTimeout, kIdleTimeoutOption, "5", &seconds[0]},
        std::tuple{&texts.requestTimeout, kRequestTimeoutOption, "10", &seconds[1]}}) {
    const std::string given = text->value_or(fallback);
    const std::optional<int> whole = WholeNumberOf(given);
    if (!whole || *whole < 1 || *whole > 600) {
      return Refuse(std::string(option) + ": " + QuotedText(given) + " is not a number of seconds from 1 to 600");
    }
    *into = std::to_string(*whole);
  }
  const std::string program = DesignerProgram();
  const std::string portWord = std::to_string(*port);
  std::fflush(stdout);
  execl(program.c_str(), "talvo-designer", address.c_str(), portWord.c_str(), seconds[0].c_str(), seconds[1].c_str(),
        static_cast<char*>(nullptr));
  std::fprintf(stderr, "talvo: serve: cannot start the designer, %s: %s\n", PrintableText(program).c_str(),
               std::strerror(errno));
  return 1;
}

// talvo check: the measured board fitted to every rule, or the tuner's readings to the
// string model, and reported.
int RunCheck(const CommandTexts& texts) {
  const Checked<std::string> bytes = CheckReportBytes(texts);
  if (!bytes) return Refuse(bytes.refusal().Message());
  return Written(texts.output.value_or("-"), *bytes);
}

// The options' names, "--scale" and "-o", each with whether it takes a value.
std::map<std::string, bool> OptionNames(const CLI::App& command) {
  std::map<std::string, bool> names;
  for (const CLI::Option* option : command.get_options()) {
    // A flag expects no value, so its minimum is 0.
    const bool takesValue = option->get_expected_min() > 0;
    for (const std::string& name : option->get_lnames()) names["--" + name] = takesValue;
    for (const std::string& name : option->get_snames()) names["-" + name] = takesValue;
  }
  return names;
}

// The options a cut-short name could be: "--sca" is --scala or --scale.
std::string Suggestion(const std::map<std::string, bool>& names, const std::string& given) {
  std::string meant;
  for (const auto& [name, takesValue] : names) {
    // Under three characters nothing is suggested, since "--" begins every long name. Only a
    // name's beginning is matched, so a misspelt middle gets no suggestion; several matches come
    // in the map's alphabetical order.
    if (given.size() >= 3 && name.rfind(given, 0) == 0) meant += (meant.empty() ? "" : " or ") + name;
  }
  return meant.empty() ? std::string() : "; did you mean " + meant + "?";
}

std::optional<std::string> MissingRequired(const CLI::App& command, const std::set<std::string>& seen) {
  if (seen.count(kHelpOption) != 0 || seen.count(kHelpLetter) != 0) return std::nullopt;
  if (command.get_name() == "frets" && seen.count(kScaleOption) == 0 && seen.count(kScalesOption) == 0 &&
      seen.count(kDesignOption) == 0) {
    return std::string(kScaleOption) + " is required: " + command.get_option(kScaleOption)->get_description();
  }
  for (const CLI::Option* option : command.get_options()) {
    if (option->get_required() && seen.count("--" + option->get_lnames().front()) == 0) {
      return "--" + option->get_lnames().front() + " is required: " + option->get_description();
    }
  }
  return std::nullopt;
}

// The command's words read as TALVO reads them, before CLI11 does: an option that is not
// one, given twice or without its value, and a word that is no option, each named.
std::optional<std::string> UsageRefusal(const CLI::App& command, const std::vector<std::string>& words) {
  const std::map<std::string, bool> names = OptionNames(command);
  std::set<std::string> seen;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word == "--") {  // the end of the options: the command takes nothing after them
      if (i + 1 < words.size())
        return QuotedText(words[i + 1]) + " follows --, and the command takes no other arguments";
      break;
    }
    const bool isLong = word.rfind("--", 0) == 0, isShort = !isLong && word.size() > 1 && word[0] == '-';
    if (!isLong && !isShort) return QuotedText(word) + " is not an option: options take the form --name value";
    const std::string name = isLong ? word.substr(0, word.find('=')) : word.substr(0, 2);
    const auto known = names.find(name);
    if (known == names.end()) return QuotedText(name) + " is not an option" + Suggestion(names, name);
    if (!seen.insert(name).second) return name + ": given twice; give it once";
    const bool valueInWord = isLong ? word.find('=') != std::string::npos : word.size() > 2;
    if (!known->second || valueInWord) continue;
    if (i + 1 == words.size() || names.count(words[i + 1].substr(0, words[i + 1].find('='))) != 0) {
      return name + ": needs a value";
    }
    ++i;
  }
  return MissingRequired(command, seen);
}

// --help and --version: text that did not reach standard output is a failed write.
int Shown(int status) {
  // The text may still sit in the stream's buffer, so only the flush shows whether it got out.
  if (std::cout.flush()) return status;
  if (errno == EPIPE) EndByBrokenPipe();
  // A stream can fail without setting errno; EIO then stands in, so the line does not report
  // success.
  std::fprintf(stderr, "talvo: write error: %s\n", std::strerror(errno != 0 ? errno : EIO));
  return 1;
}

// talvo frets --help WORD: one group of the help, or none when the words ask for no group.
std::optional<int> GroupHelp(const CLI::App& command, const std::vector<std::string>& words) {
  const auto help = std::find_if(words.begin(), words.end(),
                                 [](const std::string& word) { return word == kHelpOption || word == kHelpLetter; });
  if (help == words.end() || help + 1 == words.end() || (*(help + 1)).rfind('-', 0) == 0) return std::nullopt;
  const std::string& word = *(help + 1);
  std::string known;
  for (const OptionGroup& group : OptionGroups()) {
    if (known.find(group.word) == std::string::npos) known += (known.empty() ? "" : ", ") + std::string(group.word);
    if (word != group.word) continue;
    const std::vector<const CLI::Option*> options =
        command.get_options([&](const CLI::Option* option) { return option->get_group() == group.title; });
    std::signal(SIGPIPE, SIG_IGN);
    errno = 0;
    const std::string text = HelpFormatter().make_group(group.title, false, options);
    std::cout << text.substr(text.front() == '\n' ? 1 : 0);
    return Shown(0);
  }
  return Refuse(std::string("frets: ") + kHelpOption + ": " + QuotedText(word) +
                " is not a group of the options: give " + known);
}

// The four commands, each with the texts its options are read into.
struct Commands {
  CommandTexts fretsTexts, calibrateTexts, checkTexts, serveTexts;
  CLI::App* frets = nullptr;
  CLI::App* calibrate = nullptr;
  CLI::App* check = nullptr;
  CLI::App* serve = nullptr;

  CLI::App* Named(const std::string& word) const {
    return word == "frets"       ? frets
           : word == "calibrate" ? calibrate
           : word == "serve"     ? serve
           : word == "check"     ? check
                                 : nullptr;
  }
};

void AddCommands(CLI::App& app, Commands& commands) {
  app.formatter(std::make_shared<HelpFormatter>());
  app.set_version_flag(kVersionOption, "talvo " + std::string(kVersion) + "\ncommit " + kBuildCommit + "\nbuilt with " +
                                           std::string(kLibraryVersions) +
                                           "\ncairo and libcups are loaded when a PDF or a print is asked for");
  commands.frets =
      app.add_subcommand("frets", "write the fret table of one request as text, CSV or JSON, a template or G-code");
  AddOptions(*commands.frets, kFrets, commands.fretsTexts);
  commands.frets->get_help_ptr()->group(OptionGroups().front().title);
  commands.calibrate =
      app.add_subcommand("calibrate", "a page of bars and a grid to measure a printer by, written or printed");
  AddOptions(*commands.calibrate, kCalibrate, commands.calibrateTexts);
  commands.check = app.add_subcommand("check",
                                      "a board that exists: its measured frets fitted to each rule, or a tuner's "
                                      "readings to the string model, and the cure");
  AddOptions(*commands.check, kCheck, commands.checkTexts);
  commands.serve =
      app.add_subcommand("serve", "a designer in the browser: the form, the board drawn as it changes, every output");
  AddOptions(*commands.serve, kServe, commands.serveTexts);
  app.require_subcommand(0, 1);
}

// What is shown or refused before the parser reads the words: a group's help, a
// command's usage refused in its own words, or a first word that is no command.
std::optional<int> ShownOrRefusedFirst(const Commands& commands, const std::vector<std::string>& words) {
  CLI::App* const command = words.empty() ? nullptr : commands.Named(words.front());
  if (command != nullptr && command == commands.frets) {
    if (const auto shown = GroupHelp(*command, {words.begin() + 1, words.end()})) return *shown;
  }
  if (command != nullptr) {
    if (const auto refusal = UsageRefusal(*command, {words.begin() + 1, words.end()})) {
      return Refuse(words.front() + ": " + *refusal + "; see talvo " + words.front() + " " + kHelpOption);
    }
  } else if (!words.empty() && words.front() != kHelpOption && words.front() != kHelpLetter &&
             words.front() != kVersionOption) {
    return Refuse(QuotedText(words.front()) +
                  std::string(" is not a command or an option: give frets, calibrate, check or serve, or no arguments "
                              "for the full-screen program; see talvo ") +
                  kHelpOption);
  }
  return std::nullopt;
}

// The help that a refusal of the parser's points to: the command's it was reading.
std::string HelpOfParsed(const Commands& commands) {
  for (CLI::App* command : {commands.frets, commands.calibrate, commands.serve, commands.check}) {
    if (command->parsed()) return "talvo " + command->get_name() + " " + kHelpOption;
  }
  return std::string("talvo ") + kHelpOption;
}

int RunFretsWithDesign(CommandTexts texts) {
  if (texts.design) {
    auto designed = WithDesignFile(texts, *texts.design);
    if (!designed) return Refuse(designed.refusal().Message());
    texts = *std::move(designed);
    if (!texts.request.scale && !texts.request.board.scales) {
      return Refuse(std::string(kDesignOption) + ": " + *texts.design +
                    " gives no scale: give scale = \"25.5in\" or scales in it, or " + kScaleOption);
    }
  }
  return RunFrets(WithWordsInLowerCase(texts));
}

int RunParsed(const Commands& commands) {
  if (commands.calibrate->parsed()) return RunCalibrate(WithWordsInLowerCase(commands.calibrateTexts));
  if (commands.serve->parsed()) return RunServe(commands.serveTexts);
  if (commands.check->parsed()) return RunCheck(WithWordsInLowerCase(commands.checkTexts));
  if (!commands.frets->parsed())
    return Refuse(
        std::string("give no arguments for the full-screen program, or frets, calibrate, check or serve; see talvo ") +
        kHelpOption);
  return RunFretsWithDesign(commands.fretsTexts);
}

int ParsedAndRun(int argc, char** argv) {
  CLI::App app(kDescription, "talvo");
  Commands commands;
  AddCommands(app, commands);
  if (const auto first = ShownOrRefusedFirst(commands, {argv + 1, argv + argc})) return *first;
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& success) {
    std::signal(SIGPIPE, SIG_IGN);
    errno = 0;
    return Shown(app.exit(success, std::cout, std::cerr));
  } catch (const CLI::ParseError& error) {
    return Refuse(PrintableText(error.what()) + "; see " + HelpOfParsed(commands));
  }
  return RunParsed(commands);
}

}  // namespace

// The last stop for exceptions: one that escaped would end the process through std::terminate,
// without the one-line message or the status.
int RunCommandLine(int argc, char** argv) {
  try {
    return ParsedAndRun(argc, argv);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "talvo: %s\n", failure.what());
  } catch (...) {
    std::fprintf(stderr, "talvo: an unexpected failure\n");
  }
  return 1;
}

}  // namespace talvo
