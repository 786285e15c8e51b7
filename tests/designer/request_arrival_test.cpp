// The designer's reader judges each request by its head as its bytes come: whole by its
// Content-Length, or refused at once with the status a client would read.
#include "designer/request_arrival.h"

#include <gtest/gtest.h>

#include <string>

namespace talvo {
namespace {
namespace TALVO_TEST_FILE {

std::string Head(const std::string& lines) {
  return "POST /preview HTTP/1.1\r\nHost: 127.0.0.1:8080\r\n" + lines + "\r\n";
}

TEST(RequestArrivalTest, ARequestIsWholeOnlyWithEveryByteOfItsBody) {
  const std::string request = Head("Content-Length: 12\r\n") + "scale=25.5in";
  for (std::size_t cut = 0; cut < request.size(); ++cut) {
    const Arrival arrival = ArrivalOf(request.substr(0, cut));
    EXPECT_FALSE(arrival.whole) << cut;
    EXPECT_EQ(arrival.status, 0) << cut;
  }
  EXPECT_TRUE(ArrivalOf(request).whole);
  EXPECT_TRUE(ArrivalOf(request + "GET / HTTP/1.1\r\n").whole);  // the next request's first bytes
  EXPECT_TRUE(ArrivalOf("GET / HTTP/1.1\r\nHost: 127.0.0.1:8080\r\n\r\n").whole);
}

TEST(RequestArrivalTest, EachHeadItRefusesHasItsStatus) {
  struct Case {
    const char* name;
    std::string bytes;
    int status;
  };
  const Case cases[] = {
      {"a head past 16 KB", "GET / HTTP/1.1\r\nX: " + std::string(kLargestHead, 'a'), 431},
      {"a long head come whole", "GET / HTTP/1.1\r\nX: " + std::string(kLargestHead, 'a') + "\r\n\r\n", 431},
      {"a body past 3 MiB", Head("Content-Length: 3145729\r\n"), 413},
      {"a chunked body", Head("Transfer-Encoding: chunked\r\n"), 411},
      {"a length that is no number", Head("Content-Length: 12abc\r\n"), 400},
      {"a second Host", Head("Host: 127.0.0.1:8080\r\n"), 400},
      {"a Host with a space", "GET / HTTP/1.1\r\nHost: 127.0.0.1 :8080\r\n\r\n", 400},
      {"an empty Host", "GET / HTTP/1.1\r\nHost: \r\n\r\n", 400},
      {"a Host of another case, twice", Head("HOST: 127.0.0.1:8080\r\n"), 400},
  };
  for (const Case& each : cases) {
    const Arrival arrival = ArrivalOf(each.bytes);
    EXPECT_EQ(arrival.status, each.status) << each.name;
    EXPECT_FALSE(arrival.whole) << each.name;
    EXPECT_NE(std::string(arrival.why), "") << each.name;
  }
  EXPECT_EQ(ArrivalOf(Head("Content-Length: 3145728\r\n")).status, 0);  // the largest body is taken
}

}  // namespace TALVO_TEST_FILE
}  // namespace
}  // namespace talvo
