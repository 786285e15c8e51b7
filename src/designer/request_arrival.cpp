// A request judged by its head as its bytes come in, before any worker takes it.
#include "designer/request_arrival.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "designer/designer_answers.h"
#include "measure/length_reader.h"

namespace talvo {
namespace {

// Walks the head of the request at the front of the buffer line by line, refusing at the first
// header that breaks a rule and otherwise saying whether the body has come too. ArrivalOf keeps no
// state: it judges from the start whatever bytes it is given, so an unfinished request can be
// judged again once more have come. Header names match in any case, and the two helpers judge
// names and Host values for it.
bool SameName(std::string_view one, std::string_view other) {
  return one.size() == other.size() && std::equal(one.begin(), one.end(), other.begin(), [](char a, char b) {
           // std::tolower is undefined for a negative char, so bytes above 0x7F pass through
           // unsigned char first.
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

// A Host header's value is one host:port: no space, no control character, given once.
bool HostValueSound(std::string_view value) {
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  // Only leading blanks were dropped, so a space after the port still refuses the value.
  return !value.empty() && std::all_of(value.begin(), value.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

}  // namespace

Arrival ArrivalOf(std::string_view bytes) {
  const std::size_t headEnd = bytes.substr(0, kLargestHead + 4).find("\r\n\r\n");
  if (headEnd == std::string_view::npos) {
    return bytes.size() > kLargestHead ? Arrival{false, 431, "the request's headers are too long"} : Arrival{};
  }
  if (headEnd > kLargestHead) return {false, 431, "the request's headers are too long"};
  std::size_t body = 0, hosts = 0;
  // Starts past the request line. The last header ends at headEnd, which puts the next start at
  // headEnd + 2 and stops the loop; a head without headers starts there and never enters it.
  for (std::size_t start = bytes.find("\r\n") + 2; start < headEnd + 2;) {
    const std::size_t end = bytes.find("\r\n", start);
    const std::string_view line = bytes.substr(start, end - start);
    start = end + 2;
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view name = line.substr(0, colon), value = line.substr(colon + 1);
    if (SameName(name, "host") && (++hosts > 1 || !HostValueSound(value))) {
      return {false, 400, "the request's Host is not one host and port"};
    }
    if (SameName(name, "transfer-encoding")) return {false, 411, "the designer takes a body with its Content-Length"};
    if (SameName(name, "content-length")) {
      const std::string_view digits = Trimmed(value);
      std::size_t length = 0;
      const auto read = std::from_chars(digits.data(), digits.data() + digits.size(), length);
      // from_chars stops at the first character that is no digit, so "12a" reads 12 but leaves the
      // pointer on the "a" and is refused. An empty value, or one too large for size_t, sets ec
      // instead.
      if (read.ec != std::errc() || read.ptr != digits.data() + digits.size()) {
        return {false, 400, "the request's Content-Length is not a number"};
      }
      if (length > kLargestRequestBody) return {false, 413, "the request is larger than the designer takes"};
      body = length;
    }
  }
  // With the head ending at 100 and a length of 20, the request is whole from 124 bytes on; bytes
  // beyond that do not matter here.
  return {bytes.size() >= headEnd + 4 + body, 0, ""};
}

}  // namespace talvo
