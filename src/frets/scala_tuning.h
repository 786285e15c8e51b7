// A tuning in the Scala format (.scl), read as its format defines it: "!" lines are
// comments, the first other line is the description, the next the number of notes, then
// one pitch a line (cents if it has a dot, else a ratio a/b or a whole number; text after
// the value is ignored). The last pitch is the period. UTF-8 or ISO 8859-1 text, with or
// without a byte order mark, lines of any length.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "measure/refusal.h"

namespace talvo {

struct ScalaTuning {
  std::string description;
  std::vector<double> ratios;  // above 1/1, rising; the last is the period
};

inline constexpr std::size_t kLargestScalaFile = 1 << 20;

// A valid tuning for frets, or the first line that keeps it from being one.
Checked<ScalaTuning> ReadScala(std::string_view text);

// The pitch of step k (0 the open string, 1/1): the tuning's notes again in every further
// period.
double RatioOfStep(const ScalaTuning& tuning, int step);

}  // namespace talvo
