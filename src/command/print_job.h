// A PDF sent to a CUPS queue as it is: scaling off, the template's paper as the media, no
// fitting to the page. libcups is loaded only when a print is asked for.
#pragma once

#include <optional>
#include <string>

#include "formats/template_drawing.h"

namespace talvo {

struct PrintRequest {
  std::optional<std::string> printer;  // none: the default queue
  int copies = 1;
  Paper paper = Paper::Letter;
  std::string title;  // the job's name
};

// None when the queue has taken the whole job; else why not, in one line. A job begun
// and not finished is cancelled.
std::optional<std::string> PrintPdf(const std::string& pdf, const PrintRequest& request);

}  // namespace talvo
