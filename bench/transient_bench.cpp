// SPDX-License-Identifier: GPL-3.0-or-later
// The power-on transient: the scope's run of the RC sample, 10,000 accepted steps of a crowded
// board, an RC followed far past its settling (steps follow the dynamics, not the time), the
// four samples, and rings that must stay in phase: series RLCs of Q 3, 31 and 100 and an LC
// tank over 1,000 cycles (with the steps each cycle costs); and one pin change in a session on
// a resistive circuit; a second of a signal generator into a low-pass.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "crowded_board.h"
#include "model/board.h"
#include "model/samples.h"
#include "sim/transient.h"

namespace {

using namespace vw;

// `period`: the ring's period, to count steps per cycle; 0 for circuits that do not ring.
void runTransient(benchmark::State& state, const CircuitRecord& circuit,
                  const TransientOptions& options, double period) {
  const Board& board = Board::forPreset(circuit.boardId);
  std::size_t points = 0;
  double stop = 0;
  for (auto _ : state) {
    TransientResult result = simulateTransient(board, circuit, true, options);
    points = result.time.size();
    stop = result.time.back();
    benchmark::DoNotOptimize(result);
  }
  state.counters["steps"] = static_cast<double>(points - 1);
  if (period > 0) state.counters["steps/cycle"] = static_cast<double>(points - 1) * period / stop;
}

CircuitRecord sample(const std::string& id) {
  for (const auto& s : makeSampleProjects())
    if (s.id == id) return s.circuit;
  throw std::logic_error("no sample " + id);
}

// 1 kΩ and 1 µF across the clips: τ = 1 ms.
CircuitRecord fastRc() {
  CircuitRecord circuit;
  circuit.psuPositive = "tp1";
  circuit.psuNegative = "tn1";
  circuit.parts.push_back({"r", "resistor", {{"a", "tp3"}, {"b", "E10"}}, {{"resistance", 1e3}}});
  circuit.parts.push_back({"c", "capacitor", {{"a", "A10"}, {"b", "tn3"}}, {{"capacitance", 1e-6}}});
  return circuit;
}

// A 1 kHz generator through 950 Ω (1 kΩ with its own 50 Ω) into 159 nF: a low-pass at its
// corner, the steps set by the waveform.
CircuitRecord generatorLowPass(const std::string& waveform) {
  CircuitRecord circuit;
  circuit.psuPositive = "tp1";
  circuit.psuNegative = "tn1";
  circuit.parts.push_back({"gen", "siggen", {{"out", "A10"}, {"com", "A20"}},
                           {{"waveform", waveform}, {"frequency", 1000.0}}});
  circuit.parts.push_back({"r", "resistor", {{"a", "B10"}, {"b", "B15"}}, {{"resistance", 950.0}}});
  circuit.parts.push_back(
      {"c", "capacitor", {{"a", "C15"}, {"b", "C20"}}, {{"capacitance", 1.5915e-7}}});
  circuit.wires.push_back({"w", "D20", "tn20", "black"});
  return circuit;
}

// R, 10 mH and 10 µF in series across 5 V.
CircuitRecord seriesRlc(double ohms) {
  CircuitRecord circuit;
  circuit.psuPositive = "tp1";
  circuit.psuNegative = "tn1";
  circuit.parts.push_back({"r", "resistor", {{"a", "tp3"}, {"b", "E10"}}, {{"resistance", ohms}}});
  circuit.parts.push_back({"l", "inductor", {{"a", "A10"}, {"b", "E14"}}, {{"inductance", 0.01}}});
  circuit.parts.push_back({"c", "capacitor", {{"a", "A14"}, {"b", "tn3"}}, {{"capacitance", 1e-5}}});
  return circuit;
}

// 1 µF from the positive rail to a node, 22 mH and R from it to the negative rail.
CircuitRecord tank(double ohms) {
  CircuitRecord circuit;
  circuit.psuPositive = "tp1";
  circuit.psuNegative = "tn1";
  circuit.parts.push_back({"c", "capacitor", {{"a", "tp3"}, {"b", "E10"}}, {{"capacitance", 1e-6}}});
  circuit.parts.push_back({"l", "inductor", {{"a", "A10"}, {"b", "tn3"}}, {{"inductance", 0.022}}});
  circuit.parts.push_back({"r", "resistor", {{"a", "B10"}, {"b", "tn4"}}, {{"resistance", ohms}}});
  return circuit;
}

// A pin on E5 into a ladder of ten 1 kΩ steps, each with 10 kΩ to the negative rail: 20
// resistors. Each iteration flips the pin between 0 V and 5 V: one solve of the nets.
void pinChange(benchmark::State& state) {
  CircuitRecord circuit;
  circuit.psuPositive = "tp1";
  circuit.psuNegative = "tn1";
  for (int i = 0; i < 10; ++i) {
    std::string from = std::to_string(5 + i), to = std::to_string(6 + i);
    circuit.parts.push_back({"s" + from, "resistor", {{"a", "C" + from}, {"b", "D" + to}},
                             {{"resistance", 1e3}}});
    circuit.parts.push_back({"p" + to, "resistor", {{"a", "A" + to}, {"b", "tn" + to}},
                             {{"resistance", 1e4}}});
  }
  TransientOptions options;
  options.probes = std::vector<std::string>{"E15"};
  TransientSession session(Board::forPreset(circuit.boardId), circuit, true, options);
  bool high = false;
  for (auto _ : state) {
    high = !high;
    session.drive("E5", {PinDrive::Kind::Level, high ? 5.0 : 0.0, ""});
    benchmark::DoNotOptimize(session.result().probes[0].volts.back());
  }
}

void registerAll() {
  benchmark::RegisterBenchmark("session/pin-change-20-resistors", pinChange)
      ->Unit(benchmark::kMicrosecond);
  const double rlcPeriod = 2 * M_PI * std::sqrt(0.01 * 1e-5);
  for (double ohms : {10.0, 1.0, 0.3})
    benchmark::RegisterBenchmark(("ring/series-rlc-" + std::to_string(ohms).substr(0, 4) + "-ohm").c_str(),
                                 runTransient, seriesRlc(ohms), TransientOptions{}, rlcPeriod)
        ->Unit(benchmark::kMillisecond);
  const double tankPeriod = 2 * M_PI * std::sqrt(0.022 * 1e-6);
  TransientOptions thousandCycles;
  thousandCycles.stop = 1000 * tankPeriod;
  benchmark::RegisterBenchmark("ring/lc-tank-q100-1000-cycles", runTransient, tank(15e3),
                               thousandCycles, tankPeriod)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("ring/lc-tank-1-megohm-1000-cycles", runTransient, tank(1e6),
                               thousandCycles, tankPeriod)
      ->Unit(benchmark::kMillisecond);
  for (const auto& s : makeSampleProjects())
    benchmark::RegisterBenchmark(("sample/" + s.id).c_str(), runTransient, s.circuit,
                                 TransientOptions{}, 0.0)
        ->Unit(benchmark::kMillisecond);

  // The scope records up to four probes and the supply current.
  TransientOptions scope;
  scope.probes = std::vector<std::string>{"E15"};
  benchmark::RegisterBenchmark("scope/sample-rc-lpf", runTransient, sample("rc-lpf"), scope, 0.0)
      ->Unit(benchmark::kMillisecond);

  // Every step as short as a ten-thousandth of the run: 10,000 accepted steps.
  CircuitRecord crowded = bench::crowdedBoard("standard-830", 60, 80, 0);
  TransientOptions tenThousand;
  tenThousand.stop = 1e-2;
  tenThousand.maxStep = 1e-6;
  tenThousand.probes = std::vector<std::string>{"tp1"};
  benchmark::RegisterBenchmark("standard-830/60-parts-10000-steps", runTransient, crowded,
                               tenThousand, 0.0)
      ->Unit(benchmark::kMillisecond);

  // A second of a 1 kHz waveform, as the running bench follows it.
  TransientOptions oneSecond;
  oneSecond.stop = 1;
  oneSecond.probes = std::vector<std::string>{"E15"};
  for (const char* waveform : {"sine", "square", "triangle"})
    benchmark::RegisterBenchmark((std::string("generator-1khz-") + waveform + "-for-1s").c_str(),
                                 runTransient, generatorLowPass(waveform), oneSecond, 1e-3)
        ->Unit(benchmark::kMillisecond);

  TransientOptions longRun;
  longRun.stop = 10;
  benchmark::RegisterBenchmark("rc-1ms-for-10s", runTransient, fastRc(), longRun, 0.0)
      ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  registerAll();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
