// The designer's page, its style and its script, kept as files in the source tree and
// built into the program: the page needs nothing from outside.
#pragma once

#include <span>
#include <string_view>

namespace talvo {

struct PageAsset {
  std::string_view path;  // "/", "/designer.css"
  std::string_view contentType;
  std::string_view bytes;
};

std::span<const PageAsset> PageAssets();

}  // namespace talvo
