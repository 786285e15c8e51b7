// Any bytes as the designer's request: the first picks what is asked (the drawing, a
// download in each format, a design file read), the rest is its body. Every answer is a
// 200 or a 400, never a failure of the server's own; a 400 is one line of JSON that names
// its option; a drawing comes with its tables.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "designer/designer_answers.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

struct Asked {
  const char* path;
  const char* format;
};
constexpr std::array<Asked, 10> kAsked = {{{"/preview", nullptr},
                                           {"/design", nullptr},
                                           {"/output", "text"},
                                           {"/output", "csv"},
                                           {"/output", "json"},
                                           {"/output", "svg"},
                                           {"/output", "dxf"},
                                           {"/output", "gcode"},
                                           {"/output", "design"},
                                           {"/output", "pdf"}}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Asked& asked = kAsked[data[0] % kAsked.size()];
  const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
  talvo::QueryFields query;
  if (asked.format != nullptr) query.emplace("format", asked.format);
  const talvo::DesignerAnswer answer =
      talvo::AnswerOf("POST", asked.path, query, body, [](const std::string&, const talvo::PrintRequest&) {
        std::abort();  // nothing here prints
        return std::optional<std::string>();
      });
  Require(answer.status == 200 || answer.status == 400);
  if (answer.status == 400) {
    Require(answer.body.find('\n') == std::string::npos);
    const auto refusal = nlohmann::json::parse(answer.body);
    Require(refusal.at("option").is_string() && !refusal.at("message").get<std::string>().empty());
  } else if (std::string(asked.path) == "/preview") {
    const auto drawn = nlohmann::json::parse(answer.body);
    Require(!drawn.at("view").at("items").empty() && !drawn.at("tables").empty() &&
            !drawn.at("table").get<std::string>().empty());
  }
  return 0;
}
