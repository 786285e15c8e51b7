// Measures the real binary in a pseudo-terminal of 80 by 25 and prints one table of
// figures, each the median of several runs: start-up to the title screen, key to the
// updated screen, bytes sent for a 40-fret table, CPU while waiting, peak memory.
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/cp437.h"
#include "screens/program_flow.h"
#include "support/scripted_console.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

struct Child {
  pid_t pid;
  int terminal;
};

Child Start(const char* binary) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int terminal = -1;
  const pid_t pid = forkpty(&terminal, nullptr, nullptr, &size);
  if (pid == 0) {
    setenv("TERM", "xterm-256color", 1);
    execl(binary, binary, static_cast<char*>(nullptr));
    _exit(127);
  }
  return {pid, terminal};
}

// What the program wrote in answer, up to a pause of 20 ms, and when its last byte came.
struct Burst {
  std::string bytes;
  Clock::time_point last;
};

Burst ReadBurst(int terminal) {
  Burst burst{{}, Clock::now()};
  pollfd ready{terminal, POLLIN, 0};
  int quietMs = 2000;  // the first byte may take a while
  while (poll(&ready, 1, quietMs) > 0) {
    char buffer[65536];
    const ssize_t count = read(terminal, buffer, sizeof buffer);
    if (count <= 0) break;
    burst.bytes.append(buffer, static_cast<std::size_t>(count));
    burst.last = Clock::now();
    quietMs = 20;
  }
  return burst;
}

struct Answer {
  double milliseconds;
  std::size_t bytes;
};

Answer Send(const Child& child, const std::string& keys) {
  const auto sent = Clock::now();
  (void)!write(child.terminal, keys.data(), keys.size());
  const Burst burst = ReadBurst(child.terminal);
  return {MillisecondsBetween(sent, burst.last), burst.bytes.size()};
}

double CpuSeconds(pid_t pid) {
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
  double nanoseconds = 0;
  schedstat >> nanoseconds;
  return nanoseconds / 1e9;
}

double IdleCpuSeconds(pid_t pid, int seconds) {
  const double before = CpuSeconds(pid);
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  return CpuSeconds(pid) - before;
}

double PeakResidentMegabytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
  }
  return 0;
}

// The least a 40-fret table screen needs: each line's characters from its first to its
// last glyph in UTF-8, one cursor move to the line's start, and one colour change. A
// line is a run of glyphs with gaps of at most 4 blanks; the two table columns are two.
std::size_t LeastBytesForTable(const std::vector<std::string>& keys) {
  constexpr int kWidestGapInALine = 4;
  talvo::testing::ScriptedConsole scripted(keys);
  talvo::RunProgram(scripted.console);
  const talvo::ScreenModel& table = scripted.display.snapshots.back();
  std::size_t bytes = std::string("\x1b[36m").size();
  for (int row = 1; row <= talvo::kScreenRows; ++row) {
    int lineStart = 0, lastGlyph = 0;
    const auto endLine = [&] {
      if (lineStart == 0) return;
      bytes += ("\x1b[" + std::to_string(row) + ";" + std::to_string(lineStart) + "H").size();
      std::string text;
      for (int column = lineStart; column <= lastGlyph; ++column) {
        talvo::AppendUtf8(text, talvo::Cp437ToUnicode(table.At(row, column).character));
      }
      bytes += text.size();
      lineStart = 0;
    };
    for (int column = 1; column <= table.columns; ++column) {
      if (table.At(row, column).character == ' ') continue;
      if (lineStart != 0 && column - lastGlyph - 1 > kWidestGapInALine) endLine();
      if (lineStart == 0) lineStart = column;
      lastGlyph = column;
    }
    endLine();
  }
  return bytes;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Run {
  double startMs, whichMs, tableMs, tableBytes, menuCpu, lineCpu, peakMegabytes;
};

Run MeasureOnce(const char* binary, int idleSeconds) {
  Run run{};
  const auto started = Clock::now();
  const Child child = Start(binary);
  run.startMs = MillisecondsBetween(started, ReadBurst(child.terminal).last);
  Send(child, " ");
  Send(child, " ");
  run.whichMs = Send(child, "x").milliseconds;
  run.menuCpu = IdleCpuSeconds(child.pid, idleSeconds);
  for (const char* key : {"m", "4", "0"}) Send(child, key);
  run.lineCpu = IdleCpuSeconds(child.pid, idleSeconds);
  for (const char* key : {"6", "5", "0"}) Send(child, key);
  const Answer table = Send(child, "\r");
  run.tableMs = table.milliseconds;
  run.tableBytes = static_cast<double>(table.bytes);
  run.peakMegabytes = PeakResidentMegabytes(child.pid);
  Send(child, " ");
  Send(child, "q");
  waitpid(child.pid, nullptr, 0);
  close(child.terminal);
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s path/to/talvo [runs] [idle seconds]\n", argv[0]);
    return 2;
  }
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  const int idleSeconds = argc > 3 ? std::atoi(argv[3]) : 10;
  std::vector<Run> measured;
  for (int i = 0; i < runs; ++i) measured.push_back(MeasureOnce(argv[1], idleSeconds));
  const auto median = [&](double Run::*field) {
    std::vector<double> values;
    for (const Run& run : measured) values.push_back(run.*field);
    return Median(values);
  };
  const double least = static_cast<double>(LeastBytesForTable({" ", " ", "x", "m", "4", "0", "6", "5", "0", "\r"}));
  std::printf("| figure (median of %d runs) | measured | target |\n|---|---|---|\n", runs);
  std::printf("| start to title screen drawn | %.2f ms | 20 ms |\n", median(&Run::startMs));
  std::printf("| key to \" WHICH? \" shown | %.3f ms | 2 ms |\n", median(&Run::whichMs));
  std::printf("| last Enter to 40-fret table shown | %.3f ms | 2 ms |\n", median(&Run::tableMs));
  std::printf("| bytes for the 40-fret table screen | %.0f (least %.0f, %.2f times) | 1.3 times |\n",
              median(&Run::tableBytes), least, median(&Run::tableBytes) / least);
  std::printf("| CPU while waiting %d s at the menu | %.4f s | 0.01 s per 10 s |\n", idleSeconds,
              median(&Run::menuCpu));
  std::printf("| CPU while waiting %d s at line input | %.4f s | 0.01 s per 10 s |\n", idleSeconds,
              median(&Run::lineCpu));
  std::printf("| peak resident memory | %.1f MB | 8 MB |\n", median(&Run::peakMegabytes));
}
