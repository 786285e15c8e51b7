// Starting a helper program and trading bytes with it through two pipes.
#include "command/helper_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "measure/outside_text.h"

// Finds a helper program and runs it once, giving it the whole input and taking back the whole
// output. HelperOutput makes two pipes, starts the helper on them, writes, closes the input, reads
// to the end and only then waits for the helper to finish. That order relies on a helper that
// reads everything before it writes; one that wrote early could fill its pipe and leave both sides
// waiting. Failures come back as refusals that name no option.
extern char** environ;

namespace talvo {
namespace {

constexpr std::size_t kMostHelperBytes = std::size_t{1} << 30;  // a solid's STL of millions of facets
constexpr std::size_t kLongestWhy = 300;

bool WrittenWhole(int fd, const std::string& bytes) {
  // One write may take only part of the bytes, so each turn goes on from what is done; a signal's
  // interruption is tried again.
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

// Everything to the end, or false past the bound.
bool ReadWhole(int fd, std::string& into) {
  std::array<char, 65536> buffer{};
  for (;;) {
    const ssize_t got = read(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return got == 0;
    if (into.size() + static_cast<std::size_t>(got) > kMostHelperBytes) return false;
    into.append(buffer.data(), static_cast<std::size_t>(got));
  }
}

int EndedStatus(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

}  // namespace

std::string HelperProgram(const std::string& name, const std::string& installed) {
  std::array<char, 4096> self{};
  // readlink puts no zero at the end, so the path is built from the length it returns.
  const ssize_t length = readlink("/proc/self/exe", self.data(), self.size() - 1);
  if (length > 0) {
    std::string beside(self.data(), static_cast<std::size_t>(length));
    beside = beside.substr(0, beside.rfind('/') + 1) + name;
    if (access(beside.c_str(), X_OK) == 0) return beside;
  }
  return installed;
}

Checked<std::string> HelperOutput(const std::string& program, const std::vector<std::string>& arguments,
                                  const std::string& input) {
  std::array<int, 2> in{}, out{};
  // O_CLOEXEC keeps the helper from inheriting this side's ends. If it held the writing end of its
  // own input, it would never see that input end.
  if (pipe2(in.data(), O_CLOEXEC) != 0) return Refusal{"", std::string("no pipe: ") + std::strerror(errno)};
  if (pipe2(out.data(), O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    return Refusal{"", std::string("no pipe: ") + std::strerror(errno)};
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // These pointers reach into the strings of words, which must not change or go away before the
  // helper is started.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  // While this copy of the writing end stayed open, ReadWhole would never meet the end of the
  // output.
  close(out[1]);
  if (started != 0) {
    close(in[1]);
    close(out[0]);
    return Refusal{"", "cannot start " + PrintableText(program) + ": " + std::strerror(started)};
  }
  // The helper reads all it is given before it writes a byte: the input goes first, whole.
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  // With SIGPIPE ignored, a helper that ends early makes the write fail instead of ending this
  // process.
  const bool given = WrittenWhole(in[1], input);
  close(in[1]);
  std::string output;
  const bool read = ReadWhole(out[0], output);
  close(out[0]);
  if (!read) kill(pid, SIGKILL);
  const int status = EndedStatus(pid);
  std::signal(SIGPIPE, previous);
  // Asked before the signal, since the kill above would otherwise be reported as the helper's own
  // end.
  if (!read) return Refusal{"", PrintableText(program) + " wrote more than TALVO takes"};
  if (WIFSIGNALED(status))
    return Refusal{"", PrintableText(program) + " ended by signal " + std::to_string(WTERMSIG(status))};
  // Input not taken whole is a failure even when the helper ended with 0.
  if (WEXITSTATUS(status) != 0 || !given) {
    while (!output.empty() && output.back() == '\n') output.pop_back();
    // Its one line of why; anything else it wrote is no message.
    const bool oneLine = !output.empty() && output.size() <= kLongestWhy && output.find('\n') == std::string::npos;
    return Refusal{"", oneLine ? PrintableText(output)
                               : PrintableText(program) + " ended with " + std::to_string(WEXITSTATUS(status))};
  }
  return output;
}

}  // namespace talvo
