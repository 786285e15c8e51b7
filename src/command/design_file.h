// A board kept as a file: a request in TOML, its keys the long option names
// (`scale = "25.5in"`, `strings = 6`, `gauges = ["0.046in", ...]`, `left-handed = true`),
// under the format's own key, `talvo = 1`.
#pragma once

#include <string>
#include <string_view>

#include "command/option_table.h"
#include "measure/refusal.h"

namespace talvo {

// 2: --nut-width is the board's width at the nut, and a board has edge margins unless
// told. A design of format 1 keeps its meaning: its nut-width is the strings' spread, and
// its board has no margin beyond its outer strings unless it says so.
inline constexpr int kDesignFormat = 2;
inline constexpr std::size_t kLargestDesignFile = 1 << 20;

// Whether a design keeps the option: the board's, not where one run's output goes.
bool KeptInDesign(const OptionRow& row);

// The texts with the design file's values where the command line gave none, a file the
// design names by a relative name taken from the design's own folder; for a file that is
// no design, --design's refusal "FILE:LINE: what is wrong".
Checked<CommandTexts> WithDesignFile(CommandTexts texts, const std::string& path);
// The same of a design's text, named as its file is.
Checked<CommandTexts> WithDesignText(CommandTexts texts, std::string_view design, const std::string& name);

// The request's texts as a design file in ASCII: every value given (WithDefaultsUsed adds
// the defaults), in the order of --help, a comment line before each group; refused where
// a text is not UTF-8.
Checked<std::string> DesignFileText(const CommandTexts& texts);

}  // namespace talvo
