// Micro-benchmarks of the program's hot paths: number text, a full 40-fret table on the
// screen model, turning a full screen into terminal output, and the intonation fit of an
// 18-string board.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "console/terminal_renderer.h"
#include "frets/compensation.h"
#include "layout/fret_table.h"
#include "measure/number_format.h"
#include "support/scripted_console.h"

namespace {

void FormatNumberSpread(benchmark::State& state) {
  std::vector<float> values;
  for (int i = 0; i < 256; ++i) values.push_back(std::ldexp(1.0F + static_cast<float>(i) / 97.0F, i % 60 - 30));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(talvo::FormatNumber(values[i++ % values.size()]));
  }
}
BENCHMARK(FormatNumberSpread);

constexpr talvo::FretRequest kFortyFretRequest{talvo::Configuration::ModifiedDiatonic, 40, 25.5F,
                                               talvo::MeasureUnit::Inches};

void FortyFretTable(benchmark::State& state) {
  talvo::testing::ScriptedConsole scripted;
  for (auto _ : state) {
    talvo::RunFretTable(scripted.console, kFortyFretRequest);
    benchmark::DoNotOptimize(scripted.Screen().cells);
  }
}
BENCHMARK(FortyFretTable);

talvo::TerminalCodes AnsiCodes() {
  talvo::TerminalCodes codes;
  codes.moveTo = [](int row, int column) { return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H"; };
  codes.setColour = [](int colour) {
    return "\x1b[m\x1b[40m\x1b[" + std::to_string(colour < 8 ? 30 + colour : 82 + colour) + "m";
  };
  codes.clearScreen = "\x1b[H\x1b[2J";
  codes.hideCursor = "\x1b[?25l";
  codes.showCursor = "\x1b[?25h";
  codes.resetAttributes = "\x1b[m";
  return codes;
}

void RenderFullScreen(benchmark::State& state) {
  talvo::testing::ScriptedConsole scripted;
  talvo::RunFretTable(scripted.console, kFortyFretRequest);
  talvo::TerminalRenderer renderer(AnsiCodes());
  std::size_t bytes = 0;
  for (auto _ : state) {
    renderer.Invalidate();
    bytes = renderer.Render(scripted.Screen(), 25, 80).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(RenderFullScreen);

}  // namespace

// Every string's setbacks, saddle and nut, fitted over 12 frets, and its cents at 24.
void EighteenStringCompensation(benchmark::State& state) {
  std::vector<double> fitted, every;
  for (int fret = 1; fret <= 24; ++fret) (fret <= 12 ? fitted : every).push_back(std::exp2(fret / 12.0));
  every.insert(every.begin(), fitted.begin(), fitted.end());
  std::vector<talvo::StringSpec> strings;
  for (int i = 0; i < 18; ++i) {
    talvo::StringSpec string;
    string.frequencyHz = 82.41 * std::exp2(i * 2.5 / 12);
    string.gaugeMm = string.coreMm = 0.25 + 0.05 * (17 - i);
    string.tensionN = 70 + i;
    string.modulusGPa = 207;
    strings.push_back(string);
  }
  const talvo::Action action{0.5, 3.5};
  for (auto _ : state) {
    for (const talvo::StringSpec& string : strings) {
      const talvo::Setbacks setbacks = talvo::FittedSetbacks(string, 648, action, fitted, true);
      for (const double ratio : every)
        benchmark::DoNotOptimize(talvo::FretErrorCents(string, 648, action, setbacks, ratio));
    }
  }
}
BENCHMARK(EighteenStringCompensation)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
