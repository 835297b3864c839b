// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The workspace: projects with their circuits, the activity feed, the simulation runs and the
// theme flag. Starts with the sample projects, lays the stored workspace over them once, and
// writes itself to the key-value store after every change.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/key_value_store.h"
#include "model/notifier.h"
#include "model/project_file.h"

namespace vw {

inline constexpr std::string_view kWorkspaceKey = "voltwright-projects-v4";
inline constexpr int kWorkspaceVersion = 4;
inline constexpr std::size_t kMaxActivity = 50;
inline constexpr std::size_t kMaxSimRuns = 100;
inline constexpr std::size_t kMaxStoredWorkspaceBytes = std::size_t{64} << 20;

struct ActivityEntry {
  std::string id;
  std::string projectId;
  std::string title;  // the project's name at the time
  std::string desc;
  std::int64_t time = 0;
  bool ok = true;
  friend bool operator==(const ActivityEntry&, const ActivityEntry&) = default;
};

struct SimRun {
  std::string id;
  std::string projectId;
  std::string projectName;
  std::string status;  // "Pass", "Warning" or "Failed"
  std::int64_t time = 0;
  std::optional<std::string> notes;
  friend bool operator==(const SimRun&, const SimRun&) = default;
};

// What addActivity and recordSimRun are given: a record without its id, the time optional.
struct NewActivity {
  std::string projectId;
  std::string title;
  std::string desc;
  bool ok = true;
  std::optional<std::int64_t> time;
};

struct NewSimRun {
  std::string projectId;
  std::string projectName;
  std::string status;
  std::optional<std::string> notes;
  std::optional<std::int64_t> time;
};

struct WorkspaceState {
  std::vector<Project> projects;        // newest first
  std::vector<ActivityEntry> activity;  // newest first
  std::vector<SimRun> simRuns;          // newest first
  bool darkMode = true;
  std::optional<std::string> activeProjectId;  // not persisted
  friend bool operator==(const WorkspaceState&, const WorkspaceState&) = default;
};

// The first-start workspace: the samples, their activity and runs, timed back from `start`.
WorkspaceState initialWorkspace(std::int64_t start);

// The persisted form: {"state": {projects, activity, simRuns, darkMode}, "version": 4}.
std::string persistedWorkspaceText(const WorkspaceState& state);
// Lays a stored value over `initial`; nothing when it is unreadable, of another version or of
// the wrong shape (then the caller keeps `initial`).
std::optional<WorkspaceState> readPersistedWorkspace(std::string_view text,
                                                     const WorkspaceState& initial);

class WorkspaceStore {
 public:
  // Reads the stored workspace once; without storage the workspace lives in memory only.
  // The storage must outlive the store.
  explicit WorkspaceStore(KeyValueStore* storage = nullptr);

  // An immutable snapshot; views may keep it as long as they like.
  std::shared_ptr<const WorkspaceState> state() const { return state_; }
  const std::vector<Project>& projects() const { return state_->projects; }
  const std::vector<ActivityEntry>& activity() const { return state_->activity; }
  const std::vector<SimRun>& simRuns() const { return state_->simRuns; }
  bool darkMode() const { return state_->darkMode; }
  const std::optional<std::string>& activeProjectId() const { return state_->activeProjectId; }

  std::optional<Project> getProject(std::string_view id) const;
  void setActiveProjectId(std::optional<std::string> id);
  Project createProject(std::optional<std::string> name = std::nullopt);
  void renameProject(std::string_view id, std::string name);
  void deleteProject(std::string_view id);
  void touchProject(std::string_view id, std::optional<std::string> status = std::nullopt);
  void saveCircuit(std::string_view id, const CircuitRecord& circuit);
  // The new project, or nothing when the text is not a readable project file or circuit.
  std::optional<Project> importCircuit(std::string_view fileText,
                                       std::optional<std::string> name = std::nullopt);
  std::optional<std::string> exportProject(std::string_view id) const;
  void addActivity(NewActivity entry);
  void recordSimRun(NewSimRun run);
  void toggleDarkMode();
  void setDarkMode(bool on);

  // Called once after every action that changed the state.
  Subscription subscribe(std::function<void()> callback);

 private:
  void commit(WorkspaceState next);
  Project* findProject(WorkspaceState& state, std::string_view id) const;

  KeyValueStore* storage_;
  std::shared_ptr<const WorkspaceState> state_;
  Notifier notifier_;
};

}  // namespace vw
