// Writing the command's output whole or not at all, with every failure reported.
#pragma once

#include <optional>
#include <string>

namespace talvo {

// Writes the bytes to standard output ("-") or to the file, through a temporary file in
// the same folder renamed into place: a reader never sees half a file, and on any error
// an existing file keeps its bytes. Returns the reason when the bytes could not be written.
std::optional<std::string> WriteOutput(const std::string& path, const std::string& bytes);

}  // namespace talvo
