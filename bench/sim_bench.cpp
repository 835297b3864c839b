// SPDX-License-Identifier: GPL-3.0-or-later
// One evaluation of the simulator: the sample projects and crowded boards.

#include <benchmark/benchmark.h>

#include <string>

#include "crowded_board.h"
#include "model/board.h"
#include "model/samples.h"
#include "sim/breadboard_checks.h"
#include "sim/simulate.h"

namespace {

using namespace vw;
using bench::crowdedBoard;

// Looks up the board outside the timed loop, so iterations time only simulateCircuit with a
// default SimulationInput; DoNotOptimize keeps the result from being discarded.
void runEvaluation(benchmark::State& state, const CircuitRecord& circuit) {
  const Board& board = Board::forPreset(circuit.boardId);
  SimulationInput input;
  for (auto _ : state) benchmark::DoNotOptimize(simulateCircuit(board, circuit, input));
}

// The breadboard checks of an evaluated circuit (the result is made once, outside the loop).
void runChecks(benchmark::State& state, const CircuitRecord& circuit) {
  const Board& board = Board::forPreset(circuit.boardId);
  // Evaluated once here, so the loop measures lintCircuit alone, always against this same result.
  const SimulationResult result = simulateCircuit(board, circuit, {});
  for (auto _ : state) benchmark::DoNotOptimize(lintCircuit(board, circuit, result));
}

void registerAll() {
  // Each sample gets two benchmarks: an evaluation named sample/<id> and its checks named
  // checks/sample/<id>.
  for (const auto& sample : makeSampleProjects()) {
    benchmark::RegisterBenchmark(("sample/" + sample.id).c_str(), runEvaluation, sample.circuit)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("checks/sample/" + sample.id).c_str(), runChecks, sample.circuit)
        ->Unit(benchmark::kMicrosecond);
  }
  // The name repeats the board and the part and wire counts handed to crowdedBoard, so keep them
  // in step when changing the arguments.
  benchmark::RegisterBenchmark("standard-830/60-parts-80-wires", runEvaluation,
                               crowdedBoard("standard-830", 60, 80, 0))
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("full-1660/150-parts-200-wires", runEvaluation,
                               crowdedBoard("full-1660", 150, 200, 3))
      ->Unit(benchmark::kMicrosecond);
  // Built from the same arguments as the evaluation above.
  benchmark::RegisterBenchmark("checks/full-1660/150-parts-200-wires", runChecks,
                               crowdedBoard("full-1660", 150, 200, 3))
      ->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv) {
  // Registration must come before RunSpecifiedBenchmarks, which runs what is registered by then,
  // selected by the flags Initialize parses.
  registerAll();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
