// `talvo serve`: the designer's HTTP server on loopback, answering the page and its
// requests until SIGINT or SIGTERM. It is a program of its own, which `talvo serve`
// starts: the HTTP library brings the shared C++ runtime and TLS, which every other
// command would then wait to load.
#pragma once

#include <string>

namespace talvo {

// Where the designer listens: an address and a port (0: any free one).
struct DesignerPlace {
  std::string address = "127.0.0.1";
  int port = 8080;
};

// Serves until SIGINT or SIGTERM, then closes every connection and returns 0; 1 when it
// cannot listen. It prints its address first, and warns when it listens past loopback.
int ServeDesigner(const DesignerPlace& place);

}  // namespace talvo
