// SPDX-License-Identifier: GPL-3.0-or-later
// One workspace change written through SQLite, with a workspace of 100 projects.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "model/samples.h"
#include "model/workspace_store.h"
#include "storage/sqlite_key_value_store.h"

namespace vw {
namespace {

namespace fs = std::filesystem;

struct LargeWorkspace {
  LargeWorkspace() {
    std::string pattern = (fs::temp_directory_path() / "voltwright-bench-XXXXXX").string();
    folder = mkdtemp(pattern.data());
    storage = std::make_unique<SqliteKeyValueStore>(folder);
    store = std::make_unique<WorkspaceStore>(storage.get());
    const auto samples = makeSampleProjects();
    while (store->projects().size() < 100) {
      Project project = store->createProject();
      store->saveCircuit(project.id, samples[store->projects().size() % samples.size()].circuit);
    }
    for (int i = 0; i < 100; ++i)
      store->recordSimRun({"dc-motor", "DC Motor Speed Control", "Pass", std::nullopt, {}});
  }
  ~LargeWorkspace() {
    store.reset();
    storage.reset();
    fs::remove_all(folder);
  }

  fs::path folder;
  std::unique_ptr<SqliteKeyValueStore> storage;
  std::unique_ptr<WorkspaceStore> store;
};

// The whole action: copy the state, change one project, serialise, write one transaction.
void BM_WorkspaceWrite100Projects(benchmark::State& state) {
  LargeWorkspace workspace;
  if (!workspace.storage->isOpen()) {
    state.SkipWithError("the database could not be opened");
    return;
  }
  bool dark = true;
  for (auto _ : state) {
    dark = !dark;
    workspace.store->setDarkMode(dark);
  }
  state.counters["bytes"] =
      static_cast<double>(persistedWorkspaceText(*workspace.store->state()).size());
}
BENCHMARK(BM_WorkspaceWrite100Projects)->Unit(benchmark::kMillisecond);

// The serialisation alone, to tell it apart from the database's share.
void BM_WorkspaceSerialise100Projects(benchmark::State& state) {
  LargeWorkspace workspace;
  for (auto _ : state) benchmark::DoNotOptimize(persistedWorkspaceText(*workspace.store->state()));
}
BENCHMARK(BM_WorkspaceSerialise100Projects)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vw

BENCHMARK_MAIN();
