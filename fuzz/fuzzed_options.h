// The request fuzzer's view of the option table: a line of its input an option of talvo
// frets that takes no file, in the table's order, the scale first.
#pragma once

#include <algorithm>
#include <vector>

#include "command/option_table.h"

namespace talvo {

inline std::vector<const OptionRow*> FuzzedOptions() {
  std::vector<const OptionRow*> rows;
  for (const OptionRow& row : OptionTable()) {
    if ((row.commands & kFrets) != 0 && !row.file) rows.push_back(&row);
  }
  std::stable_partition(rows.begin(), rows.end(), [](const OptionRow* row) { return LongName(*row) == "--scale"; });
  return rows;
}

}  // namespace talvo
