// Writing the command's output whole or not at all, as `sort -o`, `install` and editors do.
#pragma once

#include <optional>
#include <string>

namespace talvo {

struct WriteFailure {
  int error = 0;        // the errno behind it
  std::string message;  // "PATH: reason"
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

// Ends the process the way a reader that went away ends `seq`: by SIGPIPE, quietly.
[[noreturn]] void EndByBrokenPipe();

// From here on, an ending signal removes the hidden temporary file of a write under way
// before the process ends by that signal.
void RemoveTemporaryOnEndingSignals();

}  // namespace talvo
