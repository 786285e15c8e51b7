// The designer's server, which `talvo serve` starts once it has read its options:
// talvo-designer ADDRESS PORT IDLE-SECONDS REQUEST-SECONDS.
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>

#include "designer/designer_server.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fputs(talvo::DesignerUsage().c_str(), stderr);
    return 2;
  }
  try {
    return talvo::ServeDesigner({argv[1], std::stoi(argv[2]), std::chrono::seconds(std::stoi(argv[3])),
                                 std::chrono::seconds(std::stoi(argv[4]))});
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "talvo: serve: %s\n", failure.what());
    return 1;
  }
}
