// A request's design for a test that expects it accepted: a refusal fails the test.
#pragma once

#include <gtest/gtest.h>

#include "frets/design.h"

namespace talvo::testing {

inline Design DesignFor(const WorkshopRequest& request) {
  Checked<Design> checked = DesignOf(request);
  if (const auto* refusal = std::get_if<Refusal>(&checked)) {
    ADD_FAILURE() << refusal->Message();
    return Design{request, FretPositionsOf(request), {}, {}};
  }
  return std::get<Design>(std::move(checked));
}

// What DesignOf says of a request: "accepted", or its refusal's message.
inline std::string DesignVerdict(const WorkshopRequest& request) {
  const Checked<Design> checked = DesignOf(request);
  const auto* refusal = std::get_if<Refusal>(&checked);
  return refusal ? refusal->Message() : "accepted";
}

}  // namespace talvo::testing
