// Times the workshop command from process start to exit against /bin/true started the
// same way, the median of 21 runs each, and reads the command's peak resident memory; and
// the same for a tiled 40-fret PDF template and an SVG one.
// A small launcher of its own, so that the child's peak is not the launcher's.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kRuns = 21;

struct Run {
  double milliseconds;
  long peakKilobytes;
};

Run RunOnce(const std::vector<const char*>& argv) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    execv(argv[0], const_cast<char* const*>(argv.data()));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const auto elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed\n", argv[0]);
    std::exit(1);
  }
  return {elapsed, usage.ru_maxrss};
}

Run MedianRun(const std::vector<const char*>& argv) {
  std::vector<Run> runs;
  for (int i = 0; i < kRuns; ++i) runs.push_back(RunOnce(argv));
  std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.milliseconds < b.milliseconds; });
  const long peak = std::max_element(runs.begin(), runs.end(), [](const Run& a, const Run& b) {
                      return a.peakKilobytes < b.peakKilobytes;
                    })->peakKilobytes;
  return {runs[kRuns / 2].milliseconds, peak};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: measure_command TALVO\n");
    return 2;
  }
  const Run baseline = MedianRun({"/bin/true", nullptr});
  const Run csv = MedianRun({argv[1], "frets", "--config", "m", "--frets", "40", "--scale", "25.5in", "--format", "csv",
                             nullptr});
  std::printf("/bin/true, start to exit: %.2f ms (median of %d)\n", baseline.milliseconds, kRuns);
  std::printf("40-fret CSV, start to exit: %.2f ms, %.2f times /bin/true\n", csv.milliseconds,
              csv.milliseconds / baseline.milliseconds);
  std::printf("40-fret CSV, peak resident memory: %.1f MB\n", static_cast<double>(csv.peakKilobytes) / 1024);
  char folder[] = "/tmp/talvo-measure-XXXXXX";
  if (mkdtemp(folder) == nullptr) return 1;
  const std::string pdf = std::string(folder) + "/tiled.pdf";
  const std::string svg = std::string(folder) + "/template.svg";
  const Run tiled = MedianRun({argv[1], "frets", "--frets", "40", "--scale", "36in", "--kerf", "0.6mm", "--format", "pdf",
                               "-o", pdf.c_str(), nullptr});
  const Run drawing = MedianRun({argv[1], "frets", "--frets", "40", "--scale", "36in", "--kerf", "0.6mm", "--format",
                                 "svg", "-o", svg.c_str(), nullptr});
  std::printf("tiled 40-fret PDF (36 in), start to exit: %.2f ms, peak %.1f MB\n", tiled.milliseconds,
              static_cast<double>(tiled.peakKilobytes) / 1024);
  std::printf("40-fret SVG (36 in), start to exit: %.2f ms\n", drawing.milliseconds);
  const Run fanned = MedianRun({argv[1], "frets", "--frets", "40", "--scale", "25.5in", "--bass-scale", "27in",
                                "--perpendicular", "7", "--kerf", "0.6mm", "--format", "pdf", "-o", pdf.c_str(), nullptr});
  const Run divided = MedianRun({argv[1], "frets", "--divisions", "72", "--frets", "40", "--scale", "650mm", "--format",
                                 "csv", nullptr});
  std::printf("fanned 40-fret PDF (25.5 in to 27 in), start to exit: %.2f ms\n", fanned.milliseconds);
  std::printf("72-division table, start to exit: %.2f ms\n", divided.milliseconds);
  unlink(pdf.c_str());
  unlink(svg.c_str());
  rmdir(folder);
}
