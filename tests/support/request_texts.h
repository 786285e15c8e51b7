// The workshop command's option texts built as a user gives them: a scale, and then any
// option by its field.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "command/request_options.h"

namespace talvo {

inline RequestTexts Scale(std::string scale) {
  RequestTexts texts;
  texts.scale = std::move(scale);
  return texts;
}

inline RequestTexts With(RequestTexts texts, std::optional<std::string> RequestTexts::*option, std::string value) {
  texts.*option = std::move(value);
  return texts;
}

inline RequestTexts With(RequestTexts texts, std::optional<std::string> BoardTexts::*option, std::string value) {
  texts.board.*option = std::move(value);
  return texts;
}

}  // namespace talvo
