// What the designer's server answers, as values: the page, the table of options, a
// request's drawing and table, every output of talvo frets, a design file read. Nothing
// here reads or writes a file or touches the network: the server only carries these.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "command/print_job.h"

namespace talvo {

// A request's query: each field once, decoded.
using QueryFields = std::multimap<std::string, std::string>;

struct DesignerAnswer {
  int status = 200;
  std::string contentType;
  std::string body;
  std::string fileName;  // a download's name; empty for what the page shows
};

// Sends a PDF to CUPS: none once the queue has it, else why not.
using PdfPrinter = std::function<std::optional<std::string>(const std::string& pdf, const PrintRequest& request)>;

// The largest request body: a design file with a Scala file and a string set beside it.
inline constexpr std::size_t kLargestRequestBody = 3u << 20;

// The answer to one request: GET /, its style and script, and /options (the table of
// options as JSON); POST /preview (the drawing and the table), /output?format=F (F a
// format of talvo frets, or design), /print, each with the form's fields urlencoded in
// the body, and /design with a design file's text. A request that cannot be made is a
// 400 with the refusal as JSON, {"option": "--scale", "message": "--scale: ..."}.
DesignerAnswer AnswerOf(const std::string& method, const std::string& path, const QueryFields& query,
                        const std::string& body, const PdfPrinter& print);

}  // namespace talvo
