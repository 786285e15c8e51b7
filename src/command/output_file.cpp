// The seam for the command's writes: retried interrupted calls and short writes, a
// temporary file beside the target, and the rename that publishes it.
#include "command/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace talvo {
namespace {

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t result = write(fd, bytes.data() + written, bytes.size() - written);
    if (result < 0 && errno == EINTR) continue;
    if (result <= 0) return false;
    written += static_cast<std::size_t>(result);
  }
  return true;
}


// New files get the usual permissions: what the umask leaves of read and write for all.
mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::optional<std::string> WriteOutput(const std::string& path, const std::string& bytes) {
  if (path == "-") {
    if (!WriteAll(STDOUT_FILENO, bytes)) return std::string("standard output: ") + std::strerror(errno);
    return std::nullopt;
  }
  std::string temporary = path + ".XXXXXX";
  std::vector<char> name(temporary.begin(), temporary.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) return path + ": " + std::strerror(errno);
  temporary = name.data();
  int error = 0;
  if (!WriteAll(fd, bytes) || fchmod(fd, NewFileMode()) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(temporary.c_str());
    return path + ": " + std::strerror(error);
  }
  return std::nullopt;
}

}  // namespace talvo
