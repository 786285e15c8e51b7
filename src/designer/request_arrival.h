// What the designer's server answers before a worker takes a request: whether the bytes
// that have come hold the whole of the next request, by its Content-Length, or a head it
// refuses at once. Pure, so that the server's own reader keeps no rule of its own.
#pragma once

#include <cstddef>
#include <string_view>

namespace talvo {

inline constexpr std::size_t kLargestHead = 16 << 10;  // a request's line and headers

// Not all of the next request yet, all of it, or refused here (its status and its one line).
struct Arrival {
  bool whole = false;
  int status = 0;  // past 0: refused here
  const char* why = "";
};

// The request at the front of the bytes: a head past 16 KB (431), a second Host or one that
// is not one host:port (400), a chunked body (411), a Content-Length that is no number (400)
// or past the largest body the designer takes (413).
Arrival ArrivalOf(std::string_view bytes);

}  // namespace talvo
