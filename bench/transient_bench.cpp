// SPDX-License-Identifier: GPL-3.0-or-later
// The power-on transient: the scope's run of the RC sample, 10,000 accepted steps of a crowded
// board, and an RC followed far past its settling (steps follow the dynamics, not the time).

#include <benchmark/benchmark.h>

#include <string>

#include "crowded_board.h"
#include "model/board.h"
#include "model/samples.h"
#include "sim/transient.h"

namespace {

using namespace vw;

void runTransient(benchmark::State& state, const CircuitRecord& circuit,
                  const TransientOptions& options) {
  const Board& board = Board::forPreset(circuit.boardId);
  std::size_t points = 0;
  for (auto _ : state) {
    TransientResult result = simulateTransient(board, circuit, true, options);
    points = result.time.size();
    benchmark::DoNotOptimize(result);
  }
  state.counters["steps"] = static_cast<double>(points - 1);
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

void registerAll() {
  // The scope records up to four probes and the supply current.
  TransientOptions scope;
  scope.probes = std::vector<std::string>{"E15"};
  benchmark::RegisterBenchmark("scope/sample-rc-lpf", runTransient, sample("rc-lpf"), scope)
      ->Unit(benchmark::kMillisecond);

  // Every step as short as a ten-thousandth of the run: 10,000 accepted steps.
  CircuitRecord crowded = bench::crowdedBoard("standard-830", 60, 80, 0);
  TransientOptions tenThousand;
  tenThousand.stop = 1e-2;
  tenThousand.maxStep = 1e-6;
  tenThousand.probes = std::vector<std::string>{"tp1"};
  benchmark::RegisterBenchmark("standard-830/60-parts-10000-steps", runTransient, crowded,
                               tenThousand)
      ->Unit(benchmark::kMillisecond);

  TransientOptions longRun;
  longRun.stop = 10;
  benchmark::RegisterBenchmark("rc-1ms-for-10s", runTransient, fastRc(), longRun)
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
