// The seam for the command's writes: where a name leads, writing in place or replacing
// atomically, and the hidden temporary file that an ending signal must not leave behind.
#include "command/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <variant>
#include <vector>

#include "frets/option_names.h"
#include "measure/refusal.h"

namespace talvo {
namespace {

WriteFailure FailureOf(const std::string& path, int error) { return {error, path + ": " + std::strerror(error)}; }

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t result = write(fd, bytes.data() + written, bytes.size() - written);
    if (result < 0 && errno == EINTR) continue;
    if (result == 0) errno = EIO;
    if (result <= 0) return false;
    written += static_cast<std::size_t>(result);
  }
  return true;
}

// The hidden temporary files of the writes under way, for the signal handler to remove:
// one a file of the request (its output and its design).
constexpr std::size_t kMostPending = 2;
std::array<std::array<char, 4096>, kMostPending> pendingNames{};
std::array<volatile sig_atomic_t, kMostPending> pendingSet{};

void ForgetPending(std::size_t slot) { pendingSet[slot] = 0; }

bool RememberPending(std::size_t slot, const std::string& name) {
  if (name.size() >= pendingNames[slot].size()) return false;
  std::memcpy(pendingNames[slot].data(), name.c_str(), name.size() + 1);
  pendingSet[slot] = 1;
  return true;
}

// Removes a slot's hidden file, if it has one, and forgets it.
void RemovePending(std::size_t slot) {
  if (pendingSet[slot]) unlink(pendingNames[slot].data());
  ForgetPending(slot);
}

extern "C" void RemovePendingAndEnd(int signal) {
  for (std::size_t slot = 0; slot < kMostPending; ++slot) {
    if (pendingSet[slot]) unlink(pendingNames[slot].data());
  }
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigaction(signal, &fallback, nullptr);
  raise(signal);
}

// Where a name leads: the file at the end of its symlinks. A link into /proc (the
// /dev/stdout kind) names an open file, which is written in place, never replaced.
struct Destination {
  std::string path;
  bool openFile = false;
};

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameIn(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The name with its folder's own links resolved: /dev/fd/63 is /proc/PID/fd/63.
std::string InRealFolder(const std::string& path) {
  char* folder = realpath(FolderOf(path).c_str(), nullptr);
  if (folder == nullptr) return path;
  std::string resolved = folder;
  std::free(folder);
  return (resolved == "/" ? "" : resolved) + "/" + NameIn(path);
}

Destination DestinationOf(const std::string& path) {
  Destination destination{path};
  for (int hops = 0; hops < 40; ++hops) {
    destination.path = InRealFolder(destination.path);
    if (destination.path.rfind("/proc/", 0) == 0) {
      destination.openFile = true;
      return destination;
    }
    struct stat status {};
    if (lstat(destination.path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return destination;
    std::array<char, 4096> target{};
    const ssize_t length = readlink(destination.path.c_str(), target.data(), target.size() - 1);
    if (length < 0) return destination;
    const std::string next(target.data(), static_cast<std::size_t>(length));
    destination.path = next.front() == '/' ? next : FolderOf(destination.path) + "/" + next;
  }
  return destination;  // a loop: opening it reports ELOOP
}

// New files get the usual permissions: what the umask leaves of read and write for all.
mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// A regular file's room for the new bytes, taken before one old byte is overwritten, so
// that a full disk leaves it as it was. A file system that cannot reserve space writes as before.
bool Reserved(int fd, const struct stat& status, std::size_t size) {
  if (!S_ISREG(status.st_mode) || static_cast<off_t>(size) <= status.st_size) return true;
  const int error = posix_fallocate(fd, 0, static_cast<off_t>(size));
  if (error == EOPNOTSUPP || error == EINVAL) return true;
  errno = error;
  return error == 0;
}

// Written in place: a device, a FIFO, an open file, or a file with other hard links.
std::optional<WriteFailure> WriteInPlace(const std::string& shown, const std::string& target,
                                         const std::string& bytes) {
  const int fd = open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return FailureOf(shown, errno);
  struct stat status {};
  bool written = fstat(fd, &status) == 0 && Reserved(fd, status, bytes.size()) && WriteAll(fd, bytes);
  if (written && S_ISREG(status.st_mode)) {
    written = ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && fsync(fd) == 0;
  }
  const int error = errno;
  if (close(fd) != 0 && written) return FailureOf(shown, errno);
  if (!written) return FailureOf(shown, error);
  return std::nullopt;
}

// The new file in the target's folder: unnamed where the file system has O_TMPFILE (so
// nothing can be left of it), else under a hidden name that the signal handler knows.
struct NewFile {
  int fd = -1;
  bool unnamed = false;
};

std::string HiddenName(const std::string& folder, std::size_t slot, int attempt) {
  return folder + "/.talvo-" + std::to_string(getpid()) + "-" + std::to_string(slot) + "-" + std::to_string(attempt);
}

NewFile CreateNewFile(const std::string& folder, std::size_t slot) {
  const int unnamed = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (unnamed >= 0) return {unnamed, true};
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return {};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = HiddenName(folder, slot, attempt);
    if (!RememberPending(slot, name)) return {};
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return {fd, false};
  }
  return {};
}

bool LinkUnnamedFile(int fd, const std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  // Without /proc: the same by the descriptor itself, which needs root.
  return errno == ENOENT && linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
}

// Gives the unnamed file a hidden name beside the target, ready for the rename.
bool NameUnnamedFile(int fd, const std::string& folder, std::size_t slot) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = HiddenName(folder, slot, attempt);
    if (!RememberPending(slot, name)) return false;
    if (LinkUnnamedFile(fd, name)) return true;
    ForgetPending(slot);
    if (errno != EEXIST) return false;
  }
  return false;
}

// The replaced file's mode, owner and group, as far as this process may set them.
bool TakeOver(int fd, const struct stat* old) {
  if (old == nullptr) return fchmod(fd, NewFileMode()) == 0;
  // Another user's file keeps what this process may give it: at least the group, or ours.
  if (fchown(fd, old->st_uid, old->st_gid) != 0) {
    const int groupOnly = fchown(fd, static_cast<uid_t>(-1), old->st_gid);
    static_cast<void>(groupOnly);
  }
  return fchmod(fd, old->st_mode & 07777) == 0;
}

bool SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = fsync(fd) == 0;
  close(fd);
  return synced;
}

// One file of the request on its way: written in place when it is put there (standard
// output, a device, a FIFO, an open file, a file with other hard links), or else written
// whole and synced beside its target first, to be put in place by a rename, or by a link
// of the unnamed file where the target is new.
struct PreparedWrite {
  std::string shown;  // the name as given, for a failure's message
  std::string target;
  std::size_t slot = 0;
  bool inPlace = false;
  int unnamedFd = -1;  // an unnamed new file, linked in as the target when it is put in place
};

// Where the file goes, and its new bytes beside it where it is replaced.
Checked<PreparedWrite, WriteFailure> Prepare(const std::string& path, const std::string& bytes, std::size_t slot) {
  PreparedWrite write{path, path, slot};
  if (path == "-") {
    write.inPlace = true;
    return write;
  }
  if (path.empty()) return WriteFailure{ENOENT, std::string(kOutputLetter) + ": the file's name is empty"};
  const Destination destination = DestinationOf(path);
  write.target = destination.path;
  struct stat status {};
  const bool exists = stat(destination.path.c_str(), &status) == 0;
  if (!exists && errno != ENOENT) return FailureOf(path, errno);
  if (exists && S_ISDIR(status.st_mode)) return FailureOf(path, EISDIR);
  // A file its user may not write is not replaced behind his back, as cp and sort -o hold.
  if (exists && faccessat(AT_FDCWD, destination.path.c_str(), W_OK, AT_EACCESS) != 0) return FailureOf(path, errno);
  if (destination.openFile || (exists && (!S_ISREG(status.st_mode) || status.st_nlink > 1))) {
    write.inPlace = true;
    return write;
  }
  if (NameIn(destination.path).empty()) return FailureOf(path, EISDIR);
  const struct stat* old = exists ? &status : nullptr;
  const NewFile file = CreateNewFile(FolderOf(write.target), slot);
  if (file.fd < 0) {
    const WriteFailure failure = FailureOf(path, errno);
    ForgetPending(slot);
    return failure;
  }
  bool done = WriteAll(file.fd, bytes) && TakeOver(file.fd, old) && fsync(file.fd) == 0;
  // A new file is linked in under its own name when it is put in place: no name of ours ever exists.
  if (done && file.unnamed && old == nullptr) {
    write.unnamedFd = file.fd;
    return write;
  }
  if (done && file.unnamed) done = NameUnnamedFile(file.fd, FolderOf(write.target), slot);
  int error = errno;
  if (close(file.fd) != 0 && done) {
    done = false;
    error = errno;
  }
  if (!done) {
    RemovePending(slot);
    return FailureOf(path, error);
  }
  return write;
}

// What was made for a write that is not put in place.
void Discard(PreparedWrite& write) {
  if (write.unnamedFd >= 0) close(write.unnamedFd);
  write.unnamedFd = -1;
  RemovePending(write.slot);
}

// Puts a replacing file in place and syncs its folder.
std::optional<WriteFailure> PutInPlace(PreparedWrite& write) {
  const bool linking = write.unnamedFd >= 0;
  const bool done = linking ? LinkUnnamedFile(write.unnamedFd, write.target)
                            : rename(pendingNames[write.slot].data(), write.target.c_str()) == 0;
  const int error = errno;
  if (done) ForgetPending(write.slot);  // the hidden name is the target's now
  Discard(write);
  if (!done) return FailureOf(write.shown, error);
  const std::string folder = FolderOf(write.target);
  if (!SyncFolder(folder)) return FailureOf(folder, errno);
  return std::nullopt;
}

std::optional<WriteFailure> WriteInPlaceOrOut(const PreparedWrite& write, const std::string& bytes) {
  if (write.shown != "-") return WriteInPlace(write.shown, write.target, bytes);
  if (WriteAll(STDOUT_FILENO, bytes)) return std::nullopt;
  WriteFailure failure = FailureOf("standard output", errno);
  failure.standardOutput = true;
  return failure;
}

// The ending signals held while the files are put in place, so that a kill comes
// before the first rename or after the last.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld() {
    sigset_t ending;
    sigfillset(&ending);
    for (const int passed : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS}) sigdelset(&ending, passed);
    sigprocmask(SIG_BLOCK, &ending, &before_);
  }
  ~EndingSignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t before_{};
};

}  // namespace

std::optional<WriteFailure> WriteOutput(const std::string& path, const std::string& bytes) {
  return WriteOutputs({{path, bytes}});
}

std::optional<WriteFailure> WriteOutputs(const std::vector<OutputFile>& files) {
  std::vector<PreparedWrite> writes;
  const auto discardAll = [&writes] {
    for (PreparedWrite& write : writes) Discard(write);
  };
  if (files.size() > kMostPending) return WriteFailure{EINVAL, "more files at once than a request writes"};
  for (std::size_t slot = 0; slot < files.size(); ++slot) {
    auto prepared = Prepare(files[slot].path, files[slot].bytes, slot);
    if (!prepared) {
      discardAll();
      return prepared.refusal();
    }
    writes.push_back(*prepared);
  }
  for (std::size_t next = 0; next < writes.size();) {
    std::optional<WriteFailure> failure;
    if (writes[next].inPlace) {
      failure = WriteInPlaceOrOut(writes[next], files[next].bytes);
      ++next;
    } else {
      const EndingSignalsHeld held;  // the renames in a row, with no kill between them
      while (next < writes.size() && !writes[next].inPlace && !failure) failure = PutInPlace(writes[next++]);
    }
    if (failure) {
      discardAll();
      return failure;
    }
  }
  return std::nullopt;
}

bool SameFile(const std::string& one, const std::string& other) {
  if (one == "-" || other == "-") return one == other;
  const Destination first = DestinationOf(one), second = DestinationOf(other);
  if (first.path == second.path) return true;
  struct stat a {
  }, b{};
  return stat(first.path.c_str(), &a) == 0 && stat(second.path.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

void EndByBrokenPipe() {
  std::signal(SIGPIPE, SIG_DFL);
  raise(SIGPIPE);
  _exit(128 + SIGPIPE);
}

void RemoveTemporaryOnEndingSignals() {
  struct sigaction action {};
  action.sa_handler = RemovePendingAndEnd;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF}) {
    // A signal ignored when the command started (nohup, trap '' HUP) stays ignored.
    struct sigaction before {};
    if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
}

}  // namespace talvo
