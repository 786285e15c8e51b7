// A board's refusal as a case of a table: its name, the request's texts and the message,
// on the straight board most cases start from.
#pragma once

#include "support/request_texts.h"

namespace talvo::testing {

struct BoardRefusalCase {
  const char* name;
  RequestTexts texts;
  const char* message;
};

// A 648 mm straight board of six strings, no margin beyond its outer strings.
inline RequestTexts Straight() {
  return With(With(Scale("648mm"), &RequestTexts::strings, "6"), &BoardTexts::overhang, "0mm");
}

}  // namespace talvo::testing
