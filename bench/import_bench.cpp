// SPDX-License-Identifier: GPL-3.0-or-later
// Importing a file of 10,000 parts, in the steps the app takes: reading and checking it (on a
// worker thread), adding it to a workspace kept in SQLite (on the interface thread), and the
// first powered evaluation once the lab has it.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "editor/editor_store.h"
#include "model/workspace_store.h"
#include "parts_file.h"
#include "sim/breadboard_checks.h"
#include "storage/sqlite_key_value_store.h"

namespace vw {
namespace {

namespace fs = std::filesystem;

const std::string& file10k() {
  static const std::string text = bench::partsFileText(10'000);
  return text;
}

CircuitInput read10k() { return std::get<CircuitInput>(readCircuitInput(file10k())); }

void BM_ReadAndCheck10kParts(benchmark::State& state) {
  for (auto _ : state) {
    CircuitInput input = read10k();
    benchmark::DoNotOptimize(importNotice(Board::forPreset(input.circuit.boardId), input.circuit));
  }
  state.counters["bytes"] = static_cast<double>(file10k().size());
}
BENCHMARK(BM_ReadAndCheck10kParts)->Unit(benchmark::kMillisecond);

void BM_AddToWorkspace10kParts(benchmark::State& state) {
  std::string pattern = (fs::temp_directory_path() / "voltwright-bench-XXXXXX").string();
  const fs::path folder = mkdtemp(pattern.data());
  {
    SqliteKeyValueStore storage(folder);
    WorkspaceStore workspace(&storage);
    const CircuitInput input = read10k();
    for (auto _ : state) {
      auto project = workspace.importCircuit(input, "big");
      state.PauseTiming();
      if (project) workspace.deleteProject(project->id);
      state.ResumeTiming();
    }
  }
  fs::remove_all(folder);
}
BENCHMARK(BM_AddToWorkspace10kParts)->Unit(benchmark::kMillisecond);

void BM_LoadAndPowerOn10kParts(benchmark::State& state) {
  const CircuitInput input = read10k();
  for (auto _ : state) {
    EditorStore store;
    store.loadCircuit(input.circuit);
    store.runNow();
    benchmark::DoNotOptimize(store.state());
  }
  selectBoardPreset(kDefaultBoardId);
}
BENCHMARK(BM_LoadAndPowerOn10kParts)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vw

BENCHMARK_MAIN();
