// The program's arguments: --help, --version and the workshop command `talvo frets`.
#pragma once

namespace talvo {

// Runs what the arguments ask for and returns the exit status: 0, 1 when the output
// could not be written, 2 for bad usage. The terminal is never touched.
int RunCommandLine(int argc, char** argv);

}  // namespace talvo
