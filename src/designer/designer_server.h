// `talvo serve`: the designer's HTTP server on loopback, answering the page and its
// requests until SIGINT or SIGTERM. It is a program of its own, which `talvo serve`
// starts: the HTTP library brings the shared C++ runtime and TLS, which every other
// command would then wait to load.
#pragma once

#include <chrono>
#include <string>

namespace talvo {

// Where the designer listens: an address and a port (0: any free one); how long a
// connection waits for its next request, and how long a request's bytes have to come whole
// (and, apart, its answer to be written).
struct DesignerPlace {
  std::string address = "127.0.0.1";
  int port = 8080;
  std::chrono::seconds idleTime{5};
  std::chrono::seconds requestTime{10};
};

// Serves until SIGINT or SIGTERM, then closes every connection and returns 0; 1 when it
// cannot listen. It prints its address first, and warns when it listens past loopback.
int ServeDesigner(const DesignerPlace& place);
// What talvo-designer says when it is started by anything but talvo serve.
std::string DesignerUsage();

}  // namespace talvo
