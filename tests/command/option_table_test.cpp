// The option table is the only place an option is named: every row is in its command's
// help with its type and its default, the parser takes it, the warnings name it for the
// formats that have no use for it, and the fuzzer gives it a line.
#include "command/option_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "command/command_line.h"

namespace talvo {
namespace {
namespace TALVO_TEST_FILE {

struct CommandRun {
  int status;
  std::string out, err;
};

// The command line run in this process, its output and its errors captured.
CommandRun RunOf(std::vector<std::string> words) {
  words.insert(words.begin(), "talvo");
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  const int status = RunCommandLine(static_cast<int>(argv.size()), argv.data());
  std::string out = ::testing::internal::GetCapturedStdout();
  return {status, std::move(out), ::testing::internal::GetCapturedStderr()};
}

// The help with its lines joined and its runs of blanks made one: a description wrapped
// over two lines reads as one.
std::string Flattened(const std::string& help) {
  std::string flat;
  for (const char c : help) {
    const char blank = c == '\n' ? ' ' : c;
    if (blank == ' ' && !flat.empty() && flat.back() == ' ') continue;
    flat += blank;
  }
  return flat;
}

const char* CommandWord(const OptionRow& row) {
  return (row.commands & kFrets) != 0   ? "frets"
         : (row.commands & kServe) != 0 ? "serve"
         : (row.commands & kCheck) != 0 ? "check"
                                        : "calibrate";
}

TEST(OptionTableTest, EveryRowIsInItsCommandsHelpWithItsTypeAndDefault) {
  for (const auto& [command, rows] :
       {std::pair{"frets", kFrets}, {"calibrate", kCalibrate}, {"serve", kServe}, {"check", kCheck}}) {
    const CommandRun help = RunOf({command, "--help"});
    ASSERT_EQ(help.status, 0);
    const std::string flat = Flattened(help.out);
    for (const OptionRow& row : OptionTable()) {
      if ((row.commands & rows) == 0) continue;
      const std::string entry =
          NamesOf(row) + (row.typeName ? std::string(" ") + row.typeName : "") + " " + HelpOf(row);
      EXPECT_NE(flat.find(" " + entry + " "), std::string::npos) << command << ": " << entry;
    }
  }
}

// Each option with a value, and another option that refuses the request: read by the
// parser, never reported as unknown or as wanting its value, and nothing written.
TEST(OptionTableTest, TheParserTakesEveryRow) {
  for (const OptionRow& row : OptionTable()) {
    const std::string name = LongName(row);
    std::vector<std::string> words = {CommandWord(row), name};
    if (!row.flag) words.push_back("1");
    const bool frets = (row.commands & kFrets) != 0;
    const bool serve = (row.commands & kServe) != 0;
    const bool check = (row.commands & kCheck) != 0 && !frets;
    const std::vector<std::string> spoiler = frets   ? (name == "--format" ? std::vector<std::string>{"--config", "x"}
                                                                           : std::vector<std::string>{"--format", "x"})
                                             : serve ? (name == "--port" ? std::vector<std::string>{"--address", "a b"}
                                                                         : std::vector<std::string>{"--port", "x"})
                                             : check
                                                 ? (name == "--format" ? std::vector<std::string>{"--tolerance", "x"}
                                                                       : std::vector<std::string>{"--format", "x"})
                                                 : (name == "--paper" ? std::vector<std::string>{"--correction", "5"}
                                                                      : std::vector<std::string>{"--paper", "x"});
    words.insert(words.end(), spoiler.begin(), spoiler.end());
    if (frets && name != "--scale") words.insert(words.end(), {"--scale", "25.5in"});
    const CommandRun run = RunOf(words);
    EXPECT_EQ(run.status, 2) << name;
    EXPECT_EQ(run.out, "") << name;
    EXPECT_EQ(run.err.find("--help"), std::string::npos)
        << name << ": " << run.err;  // a usage refusal points to the help
    const bool namesAnOption =
        run.err.find(spoiler[0] + ":") != std::string::npos || run.err.find(name + ":") != std::string::npos;
    EXPECT_TRUE(namesAnOption) << name << ": " << run.err;
  }
}

// Given alone with the scale, an option of a purpose is named in one warning for each
// format that has no use for it, and in none for a format that uses it.
TEST(OptionTableTest, TheWarningsNameEveryRowWhereItHasNoUse) {
  for (const OptionRow& row : OptionTable()) {
    if ((row.commands & kFrets) == 0) continue;
    const bool formatPurpose = std::any_of(row.purposes.begin(), row.purposes.end(), [](Purpose purpose) {
      return purpose != Purpose::None && purpose != Purpose::Board && purpose != Purpose::Intonation;
    });
    CommandTexts texts;
    if (row.flag) {
      row.flag(texts) = true;
    } else {
      row.text(texts) = "1";
    }
    int warned = 0;
    for (const auto& named : kFormatWords) {
      for (const std::string& warning : UnusedOptionWarnings(texts, named.value)) {
        EXPECT_EQ(warning.rfind(LongName(row) + " ", 0), 0U) << warning;
        ++warned;
      }
    }
    EXPECT_EQ(warned > 0, formatPurpose) << LongName(row);
  }
}

}  // namespace TALVO_TEST_FILE
}  // namespace
}  // namespace talvo
