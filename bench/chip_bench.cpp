// SPDX-License-Identifier: GPL-3.0-or-later
// The emulated ATmega328P alone: emulated seconds per wall second for a busy loop, for Blink
// with delay() (which busy-waits on micros()), and for analogWrite's 490 Hz edges, run in
// slices that end at every pin change as a coupling loop runs them; and the memory one powered
// chip takes. Sketches are built with the sketch builder (the AVR toolchain must be installed).

#include <benchmark/benchmark.h>

#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "firmware/emulated_chip.h"
#include "firmware/sketch_build.h"

namespace {

using namespace vw::firmware;

const char* const kBusyLoop = R"(
volatile unsigned long counter;
void setup() {}
void loop() { counter++; }
)";

const char* const kBlink = R"(
void setup() { pinMode(13, OUTPUT); }
void loop() {
  digitalWrite(13, HIGH);
  delay(500);
  digitalWrite(13, LOW);
  delay(500);
}
)";

const char* const kPwm = R"(
void setup() { analogWrite(9, 128); }
void loop() { delay(100); }
)";

std::unique_ptr<EmulatedChip> chipFor(benchmark::State& state, const char* sketch) {
  const auto toolchain = findToolchain();
  if (!toolchain) {
    state.SkipWithError("the AVR toolchain is not installed");
    return nullptr;
  }
  SketchBuilder builder({userCacheDir(), bundledLibrariesDir()}, toolchain);
  const SketchBuildResult built = builder.build(sketch);
  std::string error;
  auto chip = built.ok ? EmulatedChip::fromElf(built.elf.string(), error) : nullptr;
  if (!chip) state.SkipWithError("the sketch did not build or load");
  return chip;
}

// Each iteration runs one emulated second, slice by slice.
void emulatedSeconds(benchmark::State& state, const char* sketch) {
  auto chip = chipFor(state, sketch);
  if (!chip) return;
  chip->powerOn(0.0, 5.0);
  double slices = 0;
  double emulated = 0;
  const std::clock_t cpuStart = std::clock();
  for (auto _ : state) {
    const double until = chip->now() + 1.0;
    for (double reached = chip->now(); reached < until;) {
      reached = chip->runUntil(until);
      benchmark::DoNotOptimize(chip->takePinChanges());
      ++slices;
    }
    emulated += 1.0;
  }
  // The machine is shared: wall time counts other processes' turns too, CPU time does not.
  const double cpuSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  state.counters["emulated_s_per_wall_s"] = benchmark::Counter(emulated, benchmark::Counter::kIsRate);
  state.counters["emulated_s_per_cpu_s"] = emulated / cpuSeconds;
  state.counters["slices_per_emulated_s"] = slices / emulated;
}

void BM_ChipBusyLoop(benchmark::State& state) { emulatedSeconds(state, kBusyLoop); }
void BM_ChipBlinkWithDelay(benchmark::State& state) { emulatedSeconds(state, kBlink); }
void BM_ChipAnalogWrite490Hz(benchmark::State& state) { emulatedSeconds(state, kPwm); }

long residentBytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

// Twenty powered chips running Blink for a moment: resident memory per chip.
void BM_ChipMemory(benchmark::State& state) {
  constexpr int kChips = 20;
  for (auto _ : state) {
    const long before = residentBytes();
    std::vector<std::unique_ptr<EmulatedChip>> chips;
    for (int i = 0; i < kChips; ++i) {
      chips.push_back(chipFor(state, kBlink));
      if (!chips.back()) return;
      chips.back()->powerOn(0.0, 5.0);
      chips.back()->runUntil(0.01, false);
    }
    state.counters["bytes_per_chip"] = static_cast<double>(residentBytes() - before) / kChips;
  }
}

}  // namespace

BENCHMARK(BM_ChipBusyLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_ChipBlinkWithDelay)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_ChipAnalogWrite490Hz)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_ChipMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
