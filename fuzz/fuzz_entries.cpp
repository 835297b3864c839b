// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/fuzz_entries.h"

#include <algorithm>
#include <utility>

#include "model/clock.h"
#include "model/relative_time.h"
#include "model/workspace_store.h"

namespace vw::fuzz {
namespace {

// What was written reads back to the same workspace (the open project is not persisted).
std::optional<std::string> checkPersistedRoundTrip(const WorkspaceStore& store) {
  // Compares against a copy with the active project cleared, since that field is not persisted and
  // would otherwise make the states differ.
  WorkspaceState expected = *store.state();
  expected.activeProjectId.reset();
  // Reads the text back onto an empty WorkspaceState; anything short of a Complete reading fails
  // before the states are compared.
  const auto again = readPersistedWorkspace(persistedWorkspaceText(expected), WorkspaceState{});
  if (again.outcome != WorkspaceReading::Outcome::Complete)
    return "the written workspace does not read back in full";
  if (again.state != expected) return "the written workspace reads back differently";
  return std::nullopt;
}

// Most mutated inputs are unreadable and leave the sample workspace, the same every time but
// for its generated part ids: its writes are checked on the first such input only.
bool samplesCheckedBefore(const WorkspaceLoad& load) {
  // The flag lives for the whole fuzzing process and exchange returns its old value, so the first
  // unreadable input gets false and is checked, later unreadable ones get true and skip, and
  // readable inputs always get false.
  static bool checked = false;
  if (load.outcome != WorkspaceReading::Outcome::Unreadable) return false;
  return std::exchange(checked, true);
}

}  // namespace

void startFuzzing() { fixClock(1'700'000'000'000); }

std::optional<std::string> importProjectFile(std::string_view text) {
  WorkspaceStore store;
  const auto before = store.state();
  const auto project = store.importCircuit(text, std::nullopt);
  if (!project) {
    if (store.state() != before) return "a refused import changed the workspace";
    return std::nullopt;
  }
  const auto& projects = store.projects();
  // Exactly one project is added, at the front, with the others kept in order: three projects
  // before means four after, with the old ones at positions 1 to 3.
  if (projects.size() != before->projects.size() + 1 || projects.front() != *project)
    return "the imported project is not first";
  if (!std::equal(before->projects.begin(), before->projects.end(), projects.begin() + 1))
    return "an import changed an existing project";
  if (project->name.empty()) return "the imported project has no name";
  auto exported = store.exportProject(project->id);
  if (!exported) return "the imported project does not export";
  // The export must parse as a circuit equal to the imported one.
  auto content = readCircuitInput(*exported);
  if (!parsedOk(content) || std::get<CircuitInput>(content).circuit != project->circuit)
    return "the exported circuit does not read back";
  return checkPersistedRoundTrip(store);
}

std::optional<std::string> loadStoredWorkspace(std::string_view text) {
  MemoryKeyValueStore storage;
  // The fuzz input becomes the stored workspace value that the store reads.
  storage.set(kWorkspaceKey, text);
  std::optional<std::string> kept;
  // The callback receives the stored text whenever the store keeps a copy of it. Recording it lets
  // the checks below require an unchanged copy exactly when the reading is not Complete.
  WorkspaceStore store(&storage, [&kept](std::string_view original) {
    kept = std::string(original);
    return std::optional<std::string>("memory");
  });
  const bool complete = store.load().outcome == WorkspaceReading::Outcome::Complete;
  if (complete == kept.has_value()) return "the copy of the stored value does not match the reading";
  if (kept && *kept != text) return "the kept copy differs from the stored value";
  if (complete != !workspaceLoadNotice(store.load()))
    return "the user is told about the wrong readings";
  const std::int64_t now = nowMs();
  // The results are discarded; these calls only run the time formatters over every stored time.
  for (const auto& entry : store.activity()) relativeTime(entry.time, now);
  for (const auto& run : store.simRuns()) isoUtcText(run.time);
  if (samplesCheckedBefore(store.load())) return std::nullopt;
  if (auto problem = checkPersistedRoundTrip(store)) return problem;
  if (!store.projects().empty() && !store.exportProject(store.projects().front().id))
    return "a stored project does not export";
  // After this change, the value now under the workspace key must read back Complete.
  store.toggleDarkMode();
  auto written = storage.get(kWorkspaceKey);
  if (!written ||
      readPersistedWorkspace(*written, WorkspaceState{}).outcome !=
          WorkspaceReading::Outcome::Complete)
    return "the workspace wrote a value it cannot read in full";
  return std::nullopt;
}

}  // namespace vw::fuzz
