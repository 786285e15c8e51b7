// talvo check from its options' texts to the report's bytes: the measured file read, its
// header telling a board's distances from a tuner's readings, each fitted and reported.
#pragma once

#include <string>

#include "command/option_table.h"

namespace talvo {

Checked<std::string> CheckReportBytes(const CommandTexts& texts);

}  // namespace talvo
