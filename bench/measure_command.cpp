// Times the workshop command from process start to exit against /bin/true started the
// same way, the median of 21 runs each, and reads the command's peak resident memory; and
// the same for the templates, a 72-division table and a fanned board's G-code.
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

Run MedianOf(std::vector<Run> runs) {
  std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.milliseconds < b.milliseconds; });
  const long peak = std::max_element(runs.begin(), runs.end(), [](const Run& a, const Run& b) {
                      return a.peakKilobytes < b.peakKilobytes;
                    })->peakKilobytes;
  return {runs[runs.size() / 2].milliseconds, peak};
}

// The command and /bin/true by turns, so that whatever else the machine does weighs on both
// alike; the command's median, and its ratio to /bin/true's.
struct Timed {
  Run command;
  double times;
};

Timed MedianRun(const std::vector<const char*>& argv) {
  std::vector<Run> runs, baseline;
  for (int i = 0; i < kRuns; ++i) {
    baseline.push_back(RunOnce({"/bin/true", nullptr}));
    runs.push_back(RunOnce(argv));
  }
  const Run command = MedianOf(runs);
  return {command, command.milliseconds / MedianOf(baseline).milliseconds};
}

}  // namespace

void Report(const char* what, const Timed& timed) {
  std::printf("%s, start to exit: %.2f ms, %.1f times /bin/true, peak %.1f MB\n", what, timed.command.milliseconds,
              timed.times, static_cast<double>(timed.command.peakKilobytes) / 1024);
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: measure_command TALVO\n");
    return 2;
  }
  const Timed baseline = MedianRun({"/bin/true", nullptr});
  std::printf("/bin/true, start to exit: %.2f ms (median of %d)\n", baseline.command.milliseconds, kRuns);
  Report("40-fret CSV", MedianRun({argv[1], "frets", "--config", "m", "--frets", "40", "--scale", "25.5in", "--format",
                                   "csv", nullptr}));
  char folder[] = "/tmp/talvo-measure-XXXXXX";
  if (mkdtemp(folder) == nullptr) return 1;
  const std::string pdf = std::string(folder) + "/tiled.pdf";
  const std::string svg = std::string(folder) + "/template.svg";
  const std::string dxf = std::string(folder) + "/template.dxf";
  Report("tiled 40-fret PDF (36 in)", MedianRun({argv[1], "frets", "--frets", "40", "--scale", "36in", "--kerf",
                                                 "0.6mm", "--format", "pdf", "-o", pdf.c_str(), nullptr}));
  Report("40-fret SVG (36 in)", MedianRun({argv[1], "frets", "--frets", "40", "--scale", "36in", "--kerf", "0.6mm",
                                           "--format", "svg", "-o", svg.c_str(), nullptr}));
  Report("40-fret DXF (36 in)", MedianRun({argv[1], "frets", "--frets", "40", "--scale", "36in", "--kerf", "0.6mm",
                                           "--format", "dxf", "-o", dxf.c_str(), nullptr}));
  Report("fanned 40-fret PDF (25.5 in to 27 in)",
         MedianRun({argv[1], "frets", "--frets", "40", "--scale", "25.5in", "--bass-scale", "27in", "--perpendicular",
                    "7", "--kerf", "0.6mm", "--format", "pdf", "-o", pdf.c_str(), nullptr}));
  Report("72-division table", MedianRun({argv[1], "frets", "--divisions", "72", "--frets", "40", "--scale", "650mm",
                                         "--format", "csv", nullptr}));
  Report("fanned 24-fret G-code, compound radius",
         MedianRun({argv[1], "frets", "--frets", "24", "--scale", "25.5in", "--bass-scale", "27in", "--kerf", "0.6mm",
                    "--overhang", "3mm", "--radius", "10in,16in", "--format", "gcode", nullptr}));
  // To standard output: the figure is the program's, not the file system's sync of a file.
  const std::vector<const char*> just = {argv[1],
                                         "frets",
                                         "--frets",
                                         "24",
                                         "--scale",
                                         "650mm",
                                         "--scala",
                                         "examples/just-intonation.scl",
                                         "--tuning",
                                         "E2,A2,D3,G3,B3,E4,A4,D5,G5,B5,E6,A6",
                                         "--nut-width",
                                         "70mm",
                                         "--bridge-spacing",
                                         "90mm",
                                         "--fretlets",
                                         "merge",
                                         "--merge-cents",
                                         "2",
                                         "--kerf",
                                         "0.6mm",
                                         "--format",
                                         "dxf",
                                         nullptr};
  Report("12-string just-intonation board with fretlets, DXF to standard output", MedianRun(just));
  Report("check of a 20-fret measured board, every rule fitted, to standard output",
         MedianRun({argv[1], "check", "--measured", "examples/measured/vintage-guitar.csv", nullptr}));
  Report("18-string, 24-fret board with every fret compensated on every string, its table to standard output",
         MedianRun({argv[1], "frets", "--scale", "648mm", "--frets", "24", "--nut-width", "120mm", "--bridge-spacing",
                    "160mm", "--string-set", "bench/eighteen-strings.csv", "--compensate-frets", nullptr}));
  Report("check of a 24-fret, 6-string guitar's tuner readings, saddles and nut fitted, to standard output",
         MedianRun({argv[1], "check", "--measured", "bench/tuner-24-frets.csv", "--string-set",
                    "examples/strings/light-steel.csv", "--scale", "25.5in", "--action-12", "2.2mm", nullptr}));
  unlink(pdf.c_str());
  unlink(svg.c_str());
  unlink(dxf.c_str());
  rmdir(folder);
}
