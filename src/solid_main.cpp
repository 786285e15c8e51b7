// talvo-solid step|stl: the board's solid, as talvo frets hands it over in JSON on standard
// input, made with OpenCASCADE and written to standard output. On a failure it writes its
// one line of why there instead and ends with 1. OpenCASCADE's own reports of its work,
// which it prints as it goes, are put out of the way.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>

#include "solid/board_model.h"

// A sanitizer build leaves OpenCASCADE's own allocations, which it keeps to the end, out of
// the leaks it reports: they are the library's, not this program's.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
extern "C" const char* __lsan_default_suppressions() { return "leak:libTK\n"; }
#endif
#endif

namespace {

constexpr std::size_t kMostInputBytes = std::size_t{64} << 20;  // far past a board of 40 frets and 18 strings

bool WrittenWhole(int fd, const std::string& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

// Its one line of why; where even that cannot be written, the exit status still says it.
int Failed(int out, const std::string& why) {
  WrittenWhole(out, why + "\n");
  return 1;
}

// OpenCASCADE's writers write only to a named file: a file in memory, named by its
// descriptor, so that nothing is written to a disk (the designer's server writes no file).
std::string Made(const talvo::BoardSolid& solid, talvo::SolidFormat format, std::string& why) {
  const int memory = memfd_create("talvo-solid", MFD_CLOEXEC);
  if (memory < 0) {
    why = "no file in memory for the solid";
    return {};
  }
  std::string bytes;
  if (const auto failure = talvo::WriteBoardSolid(solid, format, "/proc/self/fd/" + std::to_string(memory))) {
    why = *failure;
  } else {
    std::array<char, 65536> buffer{};
    for (ssize_t got; (got = pread(memory, buffer.data(), buffer.size(), static_cast<off_t>(bytes.size()))) > 0;)
      bytes.append(buffer.data(), static_cast<std::size_t>(got));
  }
  close(memory);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  // The file goes to the standard output as it was given.
  const int out = dup(STDOUT_FILENO);
  const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (out < 0 || nowhere < 0 || dup2(nowhere, STDOUT_FILENO) < 0) return 1;
  close(nowhere);
  const std::string word = argc == 2 ? argv[1] : "";
  if (word != "step" && word != "stl") {
    std::fprintf(stderr, "talvo-solid: started by talvo frets for a STEP or an STL\n");
    return 2;
  }
  std::string input;
  std::array<char, 65536> buffer{};
  for (ssize_t got; (got = read(STDIN_FILENO, buffer.data(), buffer.size())) > 0;) {
    input.append(buffer.data(), static_cast<std::size_t>(got));
    if (input.size() > kMostInputBytes) return Failed(out, "the board's solid is larger than TALVO makes");
  }
  const auto solid = talvo::SolidFromJson(input);
  if (!solid) return Failed(out, solid.refusal().why);
  std::string why;
  const std::string bytes = Made(*solid, word == "step" ? talvo::SolidFormat::Step : talvo::SolidFormat::Stl, why);
  if (!why.empty()) return Failed(out, why);
  return WrittenWhole(out, bytes) ? 0 : 1;
}
