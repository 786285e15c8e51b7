// Writing the command's output whole or not at all, as `sort -o`, `install` and editors do.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace talvo {

struct WriteFailure {
  int error = 0;        // the errno behind it
  std::string message;  // "PATH: reason"
  bool standardOutput = false;
};

// Writes the bytes to standard output ("-") or to the named file:
// - a device, FIFO, socket or /proc/self/fd/N (so /dev/stdout) is written in place;
// - a symlink is followed, and the file it names is the one written;
// - a file with other hard links is written in place, so the links still agree;
// - any other file is replaced atomically from a file in its own folder (unnamed where
//   the file system allows, else hidden and removed on every ending signal), synced before
//   the rename and the folder after; it keeps its mode, owner and group.
// On any failure an existing file keeps its bytes.
std::optional<WriteFailure> WriteOutput(const std::string& path, const std::string& bytes);

// One file of a request: its name ("-" for standard output) and its bytes.
struct OutputFile {
  std::string path;
  std::string bytes;
};

// Writes a request's files (its output, then its design) as one, each as WriteOutput
// writes it: every file to be replaced is written whole and synced first, so that a full
// disk leaves none new; then each is put in place in order, the renames with the ending
// signals held, so that a kill leaves the files of one request; on a failure, the files
// not yet in place are removed.
std::optional<WriteFailure> WriteOutputs(const std::vector<OutputFile>& files);

// Whether two names lead to one file, after ".", ".." and links ("-" only to itself).
bool SameFile(const std::string& one, const std::string& other);

// Ends the process the way a reader that went away ends `seq`: by SIGPIPE, quietly.
[[noreturn]] void EndByBrokenPipe();

// From here on, an ending signal removes the hidden temporary file of a write under way
// before the process ends by that signal.
void RemoveTemporaryOnEndingSignals();

}  // namespace talvo
