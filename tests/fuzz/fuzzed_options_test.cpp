// The request fuzzer gives a line to every option of talvo frets but the files, the scale
// first, so that a new option is fuzzed as soon as it is in the table.
#include "fuzzed_options.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace talvo {
namespace {
namespace TALVO_TEST_FILE {

TEST(FuzzedOptionsTest, TheFuzzerHasALineForEveryRowButTheFilesTheScaleFirst) {
  const std::vector<const OptionRow*> fuzzed = FuzzedOptions();
  ASSERT_FALSE(fuzzed.empty());
  EXPECT_EQ(LongName(*fuzzed.front()), "--scale");
  for (const OptionRow& row : OptionTable()) {
    const bool lined = std::find(fuzzed.begin(), fuzzed.end(), &row) != fuzzed.end();
    EXPECT_EQ(lined, (row.commands & kFrets) != 0 && !row.file) << LongName(row);
  }
}

}  // namespace TALVO_TEST_FILE
}  // namespace
}  // namespace talvo
