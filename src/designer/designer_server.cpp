// The designer's server: cpp-httplib reads each request and writes its answer, while
// the connections are held here, so that one held open or sent slowly costs no thread:
// a connection waits in one epoll set while its request's bytes come in, under their own
// deadline, and only a whole request is handed to a worker, which has a deadline for its
// answer.
#include "designer/designer_server.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <httplib.h>

#include "command/print_job.h"
#include "designer/designer_answers.h"
#include "designer/request_arrival.h"
#include "frets/option_names.h"
#include "measure/length_reader.h"
#include "measure/outside_text.h"

namespace talvo {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kMostConnections = 256;  // held at once; more are closed as they come
// A worker a core, within bounds: an answer is worked out whole on its worker.
const std::size_t kWorkers = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 4, 32);
constexpr int kBacklog = 512;

// A connection's socket and what has been read of it past the request answered.
struct Connection {
  int socket = -1;
  std::string unread;
  Clock::time_point deadline;
  bool draining = false;  // refused by its head: what else comes is read and passed over until it closes
};

// How long a refused client's further bytes are read, so that its refusal reaches it
// rather than a reset.
constexpr auto kDrainTime = std::chrono::seconds(2);

// One request read and its answer written before a deadline, through which httplib reads and writes.
class DeadlineStream : public httplib::Stream {
 public:
  DeadlineStream(Connection& connection, Clock::time_point deadline) : connection_(connection), deadline_(deadline) {}
  bool is_readable() const override { return !connection_.unread.empty() || Ready(POLLIN); }
  bool is_writable() const override { return Ready(POLLOUT); }
  ssize_t read(char* bytes, size_t size) override {
    if (connection_.unread.empty()) {
      if (!Ready(POLLIN)) return -1;
      char buffer[4096];
      const ssize_t count = recv(connection_.socket, buffer, sizeof buffer, 0);
      if (count <= 0) return count;
      connection_.unread.assign(buffer, static_cast<std::size_t>(count));
    }
    const std::size_t count = std::min(size, connection_.unread.size());
    std::memcpy(bytes, connection_.unread.data(), count);
    connection_.unread.erase(0, count);
    return static_cast<ssize_t>(count);
  }
  ssize_t write(const char* bytes, size_t size) override {
    if (!Ready(POLLOUT)) return -1;
    return send(connection_.socket, bytes, size, MSG_NOSIGNAL);
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override { ip.clear(), port = 0; }
  void get_local_ip_and_port(std::string& ip, int& port) const override { ip.clear(), port = 0; }
  socket_t socket() const override { return connection_.socket; }

 private:
  bool Ready(short events) const {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
    if (left <= 0) return false;
    pollfd wanted{connection_.socket, events, 0};
    return poll(&wanted, 1, static_cast<int>(left)) > 0 && (wanted.revents & events) != 0;
  }
  Connection& connection_;
  Clock::time_point deadline_;
};

// httplib's accepting thread hands each socket straight on, to be held here.
class HandOn : public httplib::TaskQueue {
 public:
  void enqueue(std::function<void()> task) override { task(); }
  void shutdown() override {}
};

std::string HostOf(const std::string& address, int port) {
  const bool six = address.find(':') != std::string::npos;
  return (six ? "[" + address + "]" : address) + ":" + std::to_string(port);
}

bool IsLoopback(const std::string& address) {
  return address == "localhost" || address == "::1" || address.rfind("127.", 0) == 0;
}

class Designer : public httplib::Server {
 public:
  Designer() {
    new_task_queue = [] { return new HandOn; };
    // The address's reuse after a restart, but not a port shared with a second server.
    set_socket_options([](socket_t socket) {
      const int yes = 1;
      setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    set_payload_max_length(kLargestRequestBody);
    set_tcp_nodelay(true);  // an answer's head and body go out at once, not a delayed ACK apart
    set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
      return Admitted(request, response) ? HandlerResponse::Unhandled : HandlerResponse::Handled;
    });
    const auto answer = [](const httplib::Request& request, httplib::Response& response) { Answer(request, response); };
    Get(".*", answer);
    Post(".*", answer);
  }

  bool Bind(const DesignerPlace& place) {
    errno = 0;
    int port = place.port;
    if (port == 0) {
      port = bind_to_any_port(place.address);
      if (port <= 0) return false;
    } else if (!bind_to_port(place.address, port)) {
      return false;
    }
    ::listen(svr_sock_, kBacklog);           // httplib's own backlog is 5: a burst of clients would wait out a retry
    hosts_ = {HostOf(place.address, port)};  // the one printed, as given
    idleTime_ = place.idleTime;
    requestTime_ = place.requestTime;
    if (IsLoopback(place.address)) {
      for (const char* loopback : {"127.0.0.1", "localhost", "::1"}) hosts_.push_back(HostOf(loopback, port));
    }
    return true;
  }
  const std::string& Host() const { return hosts_.front(); }

  // Serves until Stop, then closes every connection, each answer in hand written first.
  void Run() {
    gate_ = epoll_create1(EPOLL_CLOEXEC);
    std::thread watcher([this] { Watch(); });
    std::vector<std::thread> workers;
    for (std::size_t i = 0; i < kWorkers; ++i) workers.emplace_back([this] { Work(); });
    listen_after_bind();
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    ready_changed_.notify_all();
    watcher.join();
    for (std::thread& worker : workers) worker.join();
    for (auto& [socket, connection] : waiting_) close(socket);
    for (Connection& connection : ready_) close(connection.socket);
    close(gate_);
  }

 private:
  // Each request only for this address: a page elsewhere that names another host for
  // it (DNS rebinding) or posts to it from its own origin is turned away.
  bool Admitted(const httplib::Request& request, httplib::Response& response) const {
    const std::string host = request.get_header_value("Host");
    bool known = false;
    for (const std::string& each : hosts_) known = known || host == each;
    const std::string origin = request.get_header_value("Origin");
    bool ownOrigin = origin.empty();
    for (const std::string& each : hosts_) ownOrigin = ownOrigin || origin == "http://" + each;
    if (known && ownOrigin) return true;
    response.status = 403;
    response.set_content(known ? "the designer answers only its own page\n"
                               : "the designer answers only at http://" + hosts_.front() + "/\n",
                         "text/plain; charset=utf-8");
    return false;
  }

  static void Answer(const httplib::Request& request, httplib::Response& response) {
    static std::mutex printing;  // one job at a time through libcups
    const DesignerAnswer answer = AnswerOf(request.method, request.path, request.params, request.body,
                                           [](const std::string& pdf, const PrintRequest& print) {
                                             std::lock_guard lock(printing);
                                             return PrintPdf(pdf, print);
                                           });
    response.status = answer.status;
    response.set_content(answer.body, answer.contentType.c_str());
    if (!answer.fileName.empty()) {
      response.set_header("Content-Disposition", "attachment; filename=\"" + answer.fileName + "\"");
    }
    response.set_header("Cache-Control", "no-store");
    response.set_header("X-Content-Type-Options", "nosniff");
    response.set_header(
        "Content-Security-Policy",
        "default-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; frame-src blob:; "
        "frame-ancestors 'none'");
  }

  // On httplib's accepting thread: each socket held until it has bytes. Past the most, the
  // connection idle longest makes room, so that connections held open and silent cannot
  // keep a client out; with none idle, the new one is closed.
  bool process_and_close_socket(socket_t socket) override {
    std::lock_guard lock(mutex_);
    if (open_ >= kMostConnections && !waiting_.empty()) {
      const auto idlest = std::min_element(waiting_.begin(), waiting_.end(), [](const auto& one, const auto& other) {
        return one.second.deadline < other.second.deadline;
      });
      Drop(idlest->first);
    }
    if (stopping_ || open_ >= kMostConnections) {
      close(socket);
      return false;
    }
    ++open_;
    // An answer's head and body go out at once, not held for the client's delayed ack.
    const int on = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    Hold(Connection{socket, {}, Clock::now() + idleTime_});
    return true;
  }

  // Under the lock: a connection with a whole request in hand is ready now, one refused by
  // its head is answered and closed, and any other waits in the gate for more.
  void Hold(Connection connection) {
    const Arrival arrival = ArrivalOf(connection.unread);
    if (arrival.whole) {
      ready_.push_back(std::move(connection));
      ready_changed_.notify_one();
      return;
    }
    if (arrival.status != 0 && !connection.draining) {
      Refuse(connection.socket, arrival);
      shutdown(connection.socket, SHUT_WR);
      connection.draining = true;
      connection.deadline = Clock::now() + kDrainTime;
    }
    if (connection.draining) connection.unread.clear();
    epoll_event wanted{};
    wanted.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
    wanted.data.fd = connection.socket;
    const int socket = connection.socket;
    waiting_[socket] = std::move(connection);
    if (epoll_ctl(gate_, EPOLL_CTL_ADD, socket, &wanted) != 0) Drop(socket);
  }

  // A refusal in a few bytes, sent as far as the socket takes them at once.
  static void Refuse(int socket, const Arrival& arrival) {
    const std::string body = std::string(arrival.why) + "\n";
    const std::string answer =
        "HTTP/1.1 " + std::to_string(arrival.status) +
        " Refused\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\nConnection: close\r\n\r\n" + body;
    static_cast<void>(send(socket, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT));
  }

  // Under the lock: what the socket has now, without waiting; false when it has closed. A
  // request's first bytes start its deadline.
  bool ReadWhatCame(Connection& connection) const {
    const bool started = !connection.unread.empty() || connection.draining;
    std::array<char, 16384> buffer{};
    for (;;) {
      const ssize_t count = recv(connection.socket, buffer.data(), buffer.size(), MSG_DONTWAIT);
      if (count > 0) {
        if (connection.draining) continue;
        connection.unread.append(buffer.data(), static_cast<std::size_t>(count));
        const Arrival arrival = ArrivalOf(connection.unread);
        if (arrival.whole || arrival.status != 0) break;  // the rest is the next request's, or passed over
        continue;
      }
      if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      if (count < 0 && errno == EINTR) continue;
      return false;
    }
    if (!started && !connection.unread.empty()) connection.deadline = Clock::now() + requestTime_;
    return true;
  }

  // Under the lock.
  void Drop(int socket) {
    epoll_ctl(gate_, EPOLL_CTL_DEL, socket, nullptr);
    waiting_.erase(socket);
    close(socket);
    --open_;
  }

  void Watch() {
    std::array<epoll_event, 64> events{};
    for (;;) {
      const int count = epoll_wait(gate_, events.data(), static_cast<int>(events.size()), 100);
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      for (int i = 0; i < count; ++i) {
        const auto waiting = waiting_.find(events[static_cast<std::size_t>(i)].data.fd);
        if (waiting == waiting_.end()) continue;
        const int socket = waiting->first;
        // A client that has sent its whole request may close its side: it is still answered.
        if (!ReadWhatCame(waiting->second) && !ArrivalOf(waiting->second.unread).whole) {
          Drop(socket);
          continue;
        }
        epoll_ctl(gate_, EPOLL_CTL_DEL, socket, nullptr);
        Connection connection = std::move(waiting->second);
        waiting_.erase(waiting);
        Hold(std::move(connection));
      }
      const auto now = Clock::now();
      std::vector<int> idle;
      for (const auto& [socket, connection] : waiting_) {
        if (connection.deadline <= now) idle.push_back(socket);
      }
      for (const int socket : idle) Drop(socket);
    }
  }

  void Work() {
    for (;;) {
      Connection connection;
      {
        std::unique_lock lock(mutex_);
        ready_changed_.wait(lock, [this] { return stopping_ || !ready_.empty(); });
        if (stopping_) return;
        connection = std::move(ready_.front());
        ready_.pop_front();
      }
      DeadlineStream stream(connection, Clock::now() + requestTime_);
      bool closed = false;
      // Answers go over loopback, where compressing costs more than it saves: brotli takes
      // 14 ms over a drawing's 17 KB, a frame's time.
      const bool answered = process_request(
          stream, false, closed, [](httplib::Request& request) { request.headers.erase("Accept-Encoding"); });
      std::lock_guard lock(mutex_);
      if (answered && !closed && !stopping_) {
        connection.deadline = Clock::now() + idleTime_;
        Hold(std::move(connection));
      } else {
        close(connection.socket);
        --open_;
      }
    }
  }

  std::vector<std::string> hosts_;
  Clock::duration idleTime_ = std::chrono::seconds(5);
  Clock::duration requestTime_ = std::chrono::seconds(10);
  int gate_ = -1;
  std::mutex mutex_;
  std::condition_variable ready_changed_;
  bool stopping_ = false;
  std::size_t open_ = 0;
  std::map<int, Connection> waiting_;
  std::deque<Connection> ready_;
};

}  // namespace

std::string DesignerUsage() {
  return std::string("talvo-designer: started by talvo serve; see talvo serve ") + kHelpOption + "\n";
}

int ServeDesigner(const DesignerPlace& place) {
  sigset_t ending;
  sigemptyset(&ending);
  sigaddset(&ending, SIGINT);
  sigaddset(&ending, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &ending, nullptr);  // every thread after this one waits for them here
  std::signal(SIGPIPE, SIG_IGN);
  Designer designer;
  if (!designer.Bind(place)) {
    const int error = errno;
    const std::string why = error == EADDRINUSE ? std::string(": the port is in use: give another ") + kPortOption +
                                                      ", or 0 for any free one"
                            : error != 0 ? std::string(": ") + std::strerror(error)
                                         : std::string();
    std::fprintf(stderr, "talvo: serve: cannot listen on %s port %d%s\n", PrintableText(place.address).c_str(),
                 place.port, why.c_str());
    return 1;
  }
  if (!IsLoopback(place.address)) {
    std::fprintf(stderr,
                 "talvo: warning: %s %s: the designer answers any machine that can reach this one, with no password\n",
                 kAddressOption, PrintableText(place.address).c_str());
  }
  std::printf("talvo: the designer is at http://%s/ (Ctrl-C stops it)\n", designer.Host().c_str());
  std::fflush(stdout);
  std::atomic<bool> served = false;
  std::thread ender([&] {
    const timespec tick{0, 100'000'000};
    while (!served && sigtimedwait(&ending, nullptr, &tick) < 0) {
    }
    // Until it has stopped: a signal that comes before httplib is listening finds nothing to
    // stop. An answer still being worked out a second on is abandoned: the designer keeps
    // nothing that an ending could leave half made.
    for (int ticks = 0; !served; ++ticks) {
      if (ticks == 9) std::_Exit(0);
      designer.stop();
      nanosleep(&tick, nullptr);
    }
  });
  designer.Run();
  served = true;
  ender.join();
  return 0;
}

}  // namespace talvo
