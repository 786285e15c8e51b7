// Programs of TALVO's own that bring libraries no other command should wait to load: the
// designer's server, and the solid's maker.
#pragma once

#include <string>
#include <vector>

#include "measure/refusal.h"

namespace talvo {

// The program beside this one (as a build has it), else where it is installed.
std::string HelperProgram(const std::string& name, const std::string& installed);

// The program run with `input` on its standard input: what it writes to its standard
// output when it ends with 0; else what it wrote there, its one line of why, or how it
// ended.
Checked<std::string> HelperOutput(const std::string& program, const std::vector<std::string>& arguments,
                                  const std::string& input);

}  // namespace talvo
