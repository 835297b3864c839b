// SPDX-License-Identifier: GPL-3.0-or-later
// Sketches running coupled to their circuits: emulated seconds per wall second (and per CPU
// second, since the machine is shared) for Blink with an LED and a resistor, an LCD counter
// with a button and a capacitor on the board, and analogRead of a potentiometer printed over
// Serial at 115200 baud. Sketches are built with the sketch builder (the AVR toolchain must be
// installed).

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <string>

#include "firmware/sketch_build.h"
#include "live/live_circuit.h"
#include "live/live_runner.h"
#include "sim/simulate.h"

namespace {

using namespace vw;

const char* const kBlink = R"(
void setup() { pinMode(13, OUTPUT); }
void loop() {
  digitalWrite(13, HIGH);
  delay(1000);
  digitalWrite(13, LOW);
  delay(1000);
}
)";

const char* const kLcdCounter = R"(
#include <LiquidCrystal.h>
LiquidCrystal lcd(12, 11, 5, 4, 3, 2);
unsigned long count;
void setup() {
  pinMode(6, INPUT_PULLUP);
  lcd.begin(16, 2);
  lcd.print("Count:");
}
void loop() {
  if (digitalRead(6) == LOW) count = 0;
  lcd.setCursor(0, 1);
  lcd.print(count++);
  delay(50);
}
)";

const char* const kPotOverSerial = R"(
void setup() { Serial.begin(115200); }
void loop() { Serial.println(analogRead(A0)); }
)";

// The microcontroller's pin dN in column 20 + N, aN in column 40 + N, row A; the circuit's
// leads in rows B to E.
std::string dHole(int n, char row = 'B') { return row + std::to_string(20 + n); }
std::string aHole(int n, char row = 'B') { return row + std::to_string(40 + n); }

CircuitRecord withMcu(const char* sketch) {
  CircuitRecord circuit;
  circuit.psuVoltage = 5;
  circuit.psuPositive = "tp1";
  circuit.psuNegative = "tn1";
  Pins pins{{"vcc", "tp3"}, {"gnd", "tn3"}};
  for (int n = 0; n <= 13; ++n) pins.set("d" + std::to_string(n), dHole(n, 'A'));
  for (int n = 0; n <= 5; ++n) pins.set("a" + std::to_string(n), aHole(n, 'A'));
  circuit.parts.push_back({"m", "mcu", pins, {{"code", std::string(sketch)}}});
  return circuit;
}

CircuitRecord blinkCircuit() {
  CircuitRecord c = withMcu(kBlink);
  c.parts.push_back({"r1", "resistor", {{"a", dHole(13)}, {"b", "B55"}}, {{"resistance", 220.0}}});
  c.parts.push_back({"led1", "led", {{"a", "C55"}, {"k", "tn10"}}, {}});
  return c;
}

CircuitRecord lcdCounterCircuit() {
  CircuitRecord c = withMcu(kLcdCounter);
  c.parts.push_back({"lcd1", "lcd",
                     {{"vss", "tn25"}, {"vdd", "tp25"}, {"rw", "tn26"}, {"rs", dHole(12)},
                      {"e", dHole(11)}, {"d4", dHole(5)}, {"d5", dHole(4)}, {"d6", dHole(3)},
                      {"d7", dHole(2)}},
                     {}});
  c.parts.push_back({"b1", "button", {{"a", dHole(6)}, {"b", "tn12"}}, {}});
  c.parts.push_back({"c1", "capacitor", {{"a", "tp20"}, {"b", "tn20"}}, {{"capacitance", 100e-6}}});
  return c;
}

CircuitRecord potCircuit() {
  CircuitRecord c = withMcu(kPotOverSerial);
  c.parts.push_back({"p1", "pot", {{"a", "tp15"}, {"w", aHole(0)}, {"b", "tn15"}}, {}});
  return c;
}

// Each iteration runs one emulated second of the circuit with its chip.
void emulatedSeconds(benchmark::State& state, const CircuitRecord& circuit, const char* sketch) {
  const auto toolchain = firmware::findToolchain();
  if (!toolchain) {
    state.SkipWithError("the AVR toolchain is not installed");
    return;
  }
  firmware::SketchBuilder builder({firmware::userCacheDir(), firmware::bundledLibrariesDir()},
                                  toolchain);
  const auto built = builder.build(sketch);
  if (!built.ok) {
    state.SkipWithError("the sketch did not build");
    return;
  }
  live::LiveOptions options;
  options.horizon = 1;
  live::LiveCircuit bench(Board::forPreset(circuit.boardId), circuit,
                          {{"m", built.elf.string()}}, options);
  double emulated = 0;
  const std::clock_t cpuStart = std::clock();
  for (auto _ : state) {
    bench.advance(bench.time() + 1.0);
    emulated += 1.0;
  }
  if (auto error = bench.result().error) state.SkipWithError(error->c_str());
  const double cpuSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  state.counters["emulated_s_per_wall_s"] = benchmark::Counter(emulated, benchmark::Counter::kIsRate);
  state.counters["emulated_s_per_cpu_s"] = emulated / cpuSeconds;
  state.counters["slices_per_emulated_s"] = static_cast<double>(bench.slices()) / emulated;
  state.counters["solves_per_emulated_s"] = static_cast<double>(bench.solves()) / emulated;
}

void BM_LiveBlinkLedResistor(benchmark::State& state) {
  emulatedSeconds(state, blinkCircuit(), kBlink);
}
void BM_LiveLcdCounterButtonCapacitor(benchmark::State& state) {
  emulatedSeconds(state, lcdCounterCircuit(), kLcdCounter);
}
void BM_LivePotOverSerial115200(benchmark::State& state) {
  emulatedSeconds(state, potCircuit(), kPotOverSerial);
}

}  // namespace

BENCHMARK(BM_LiveBlinkLedResistor)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);
BENCHMARK(BM_LiveLcdCounterButtonCapacitor)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);
BENCHMARK(BM_LivePotOverSerial115200)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);

// The running bench as the lab drives it: each iteration one frame (1/30 s of the circuit at
// real time) run and turned into the frame the views read, with Blink on d13 and the LCD
// counter on one chip.
void BM_RunnerFramesBlinkAndLcdCounter(benchmark::State& state) {
  const auto toolchain = firmware::findToolchain();
  if (!toolchain) {
    state.SkipWithError("the AVR toolchain is not installed");
    return;
  }
  auto builder = std::make_shared<firmware::SketchBuilder>(
      firmware::SketchBuildOptions{firmware::userCacheDir(), firmware::bundledLibrariesDir()},
      toolchain);
  std::string sketch = kLcdCounter;
  sketch.replace(sketch.find("  delay(50);"), 11, "  digitalWrite(13, (count / 10) % 2);\n  delay(50);");
  sketch.replace(sketch.find("  lcd.begin"), 0, "  pinMode(13, OUTPUT);\n");
  CircuitRecord circuit = lcdCounterCircuit();
  circuit.parts.front().props.set("code", sketch);
  circuit.parts.push_back({"r1", "resistor", {{"a", dHole(13)}, {"b", "B55"}}, {{"resistance", 220.0}}});
  circuit.parts.push_back({"led1", "led", {{"a", "C55"}, {"k", "tn10"}}, {}});
  live::LiveRunner runner(
      [builder](const std::string& text, const std::atomic<bool>* cancel) {
        return builder->build(text, cancel);
      },
      true);
  const Board& board = Board::forPreset(circuit.boardId);
  double wall = 0;
  runner.setCircuit(circuit, true,
                    std::make_shared<const SimulationResult>(
                        simulateCircuit(board, circuit, SimulationInput{})),
                    wall);
  while (runner.building()) runner.step([&] { return wall; }, 1);
  runner.step([&] { return wall; }, 1);
  if (runner.phase() != live::RunPhase::Running) {
    state.SkipWithError("the bench does not run");
    return;
  }
  const std::clock_t cpuStart = std::clock();
  for (auto _ : state) {
    wall += 1.0 / 30;
    runner.step([&] { return wall; }, 1e9);
    benchmark::DoNotOptimize(runner.frame(wall));
  }
  const double cpuSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  state.counters["emulated_s_per_cpu_s"] = runner.time() / cpuSeconds;
}

BENCHMARK(BM_RunnerFramesBlinkAndLcdCounter)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);

BENCHMARK_MAIN();
