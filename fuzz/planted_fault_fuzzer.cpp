// A fuzz target with a fault planted on purpose, for the test that shows the fuzz script
// fails on what a fuzzer finds. TALVO_PLANTED_FAULT names the fault (crash, leak or hang);
// an input starting with '!' sets it off.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

volatile int sink;

void SetOff(std::string_view fault) {
  if (fault == "crash") std::abort();
  if (fault == "leak") sink = *new int(1);
  if (fault == "hang")
    for (;;) sink = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const char* const fault = std::getenv("TALVO_PLANTED_FAULT");
  if (size > 0 && data[0] == '!' && fault != nullptr) SetOff(fault);
  return 0;
}
