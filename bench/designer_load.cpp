// The designer's server under load on loopback: 64 clients at once, each on its own
// connection, ask for a 24-fret six-string board's drawing until 100,000 answers have
// come; the median and 99th percentile of the answer's time, what was dropped, and the
// server's resident memory as the requests went by.
// designer_load TALVO [REQUESTS]
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

namespace {

constexpr int kClients = 64;
constexpr const char* kBoard = "scale=25.5in&frets=24&strings=6&markers=guitar&tang=0.58mm";

struct Server {
  pid_t pid = -1;
  int port = 0;
};

// talvo serve on a free port, its first line read for the address.
Server Started(const char* talvo) {
  int out[2];
  if (pipe(out) != 0) std::exit(1);
  Server server;
  server.pid = fork();
  if (server.pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    execl(talvo, talvo, "serve", "--port", "0", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  std::string line;
  char byte = 0;
  while (read(out[0], &byte, 1) == 1 && byte != '\n') line += byte;
  close(out[0]);
  std::smatch found;
  if (!std::regex_search(line, found, std::regex(R"(127\.0\.0\.1:(\d+))"))) {
    std::fprintf(stderr, "designer_load: talvo serve said: %s\n", line.c_str());
    std::exit(1);
  }
  server.port = std::stoi(found[1]);
  return server;
}

long ResidentKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string word;
  while (status >> word) {
    if (word == "VmRSS:") {
      long kilobytes = 0;
      status >> kilobytes;
      return kilobytes;
    }
  }
  return 0;
}

double Percentile(std::vector<double>& times, double fraction) {
  const auto at = times.begin() + static_cast<long>(fraction * static_cast<double>(times.size() - 1));
  std::nth_element(times.begin(), at, times.end());
  return *at;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: designer_load TALVO [REQUESTS]\n");
    return 2;
  }
  const int requests = argc > 2 ? std::atoi(argv[2]) : 100000;
  const Server server = Started(argv[1]);
  std::atomic<int> asked = 0, dropped = 0;
  std::mutex timesLock;
  std::vector<double> times;
  std::vector<std::pair<int, long>> memory;  // answers so far, the server's resident kB
  std::thread watcher([&] {
    for (int next = 0; next <= requests; next += requests / 10) {
      while (asked.load() < next) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      memory.emplace_back(next, ResidentKilobytes(server.pid));
    }
  });
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&] {
      httplib::Client client("127.0.0.1", server.port);
      client.set_keep_alive(true);
      client.set_tcp_nodelay(true);
      std::vector<double> own;
      while (asked.fetch_add(1) < requests) {
        const auto start = std::chrono::steady_clock::now();
        const auto answer = client.Post("/output?format=svg", kBoard, "text/plain");
        own.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (!answer || answer->status != 200 || answer->body.size() < 1000) ++dropped;
      }
      std::lock_guard lock(timesLock);
      times.insert(times.end(), own.begin(), own.end());
    });
  }
  for (std::thread& client : clients) client.join();
  asked = requests + requests;  // the watcher's last reading
  watcher.join();
  kill(server.pid, SIGTERM);
  int status = 0;
  waitpid(server.pid, &status, 0);
  std::printf(
      "designer: %zu answers to %d clients at once, %d dropped; median %.2f ms, 99th percentile %.2f ms, "
      "slowest %.2f ms\n",
      times.size(), kClients, dropped.load(), Percentile(times, 0.5), Percentile(times, 0.99),
      *std::max_element(times.begin(), times.end()));
  std::printf("designer: resident memory after");
  for (const auto& [answered, kilobytes] : memory) std::printf(" %d: %ld kB;", answered, kilobytes);
  std::printf(" ended with %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  return dropped.load() == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
