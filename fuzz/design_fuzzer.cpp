// Any bytes as a design file: refused in one line naming the file and a line, or taken;
// a design taken and saved again reads back as the same design, byte for byte. A design
// keeps the texts of the files it names, so one naming a file that is not there is
// refused at saving, by the option that names it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "command/design_file.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

bool NamesAFile(const std::string& option) {
  for (const talvo::OptionRow& row : talvo::OptionTable()) {
    if (row.file && talvo::LongName(row) == option) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto read = talvo::WithDesignText({}, text, "fuzz.toml");
  if (!read) {
    const std::string message = read.refusal().Message();
    Require(message.rfind("--design: fuzz.toml:", 0) == 0 && message.find('\n') == std::string::npos);
    return 0;
  }
  const auto saved = talvo::DesignFileText(*read);
  if (!saved) {
    Require(NamesAFile(saved.refusal().option));
    return 0;
  }
  const auto again = talvo::WithDesignText({}, *saved, "saved.toml");
  Require(static_cast<bool>(again));
  const auto savedAgain = talvo::DesignFileText(*again);
  Require(savedAgain && *savedAgain == *saved);
  return 0;
}
