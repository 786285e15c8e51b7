// The board's solid made with OpenCASCADE and written as a STEP or a binary STL: the
// blank's outline raised to its thickness, its top cut to the cylinder or the cone, each
// slot and marker hole cut down from the top with its floor parallel to it.
#pragma once

#include <optional>
#include <string>

#include "formats/board_solid.h"

namespace talvo {

enum class SolidFormat { Step, Stl };

// The file at `path`; a failure as one line, nothing written then.
std::optional<std::string> WriteBoardSolid(const BoardSolid& solid, SolidFormat format, const std::string& path);

}  // namespace talvo
