// A request's design for a test that expects it accepted: a refusal fails the test.
#pragma once

#include <gtest/gtest.h>

#include "frets/design.h"

namespace talvo::testing {

inline Design DesignFor(const WorkshopRequest& request) {
  Checked<Design> checked = DesignOf(request);
  if (!checked) {
    ADD_FAILURE() << checked.refusal().Message();
    return Design{request, FretPositionsOf(request), {}, {}, {}};
  }
  return *std::move(checked);
}

// What DesignOf says of a request: "accepted", or its refusal's message.
inline std::string DesignVerdict(const WorkshopRequest& request) {
  const Checked<Design> checked = DesignOf(request);
  return checked ? "accepted" : checked.refusal().Message();
}

}  // namespace talvo::testing
