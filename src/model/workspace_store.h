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
// The largest stored workspace: the reader refuses a longer value, so no action may write one.
inline constexpr std::size_t kMaxStoredWorkspaceBytes = std::size_t{64} << 20;
inline constexpr std::string_view kWorkspaceFullMessage =
    "That change was not made: the workspace would grow past 64 MiB, the most Voltwright can "
    "store. Nothing was lost. Export and delete projects you no longer need to make room.";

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

// What reading a stored workspace value gave.
struct WorkspaceReading {
  enum class Outcome {
    Complete,    // every member and record was read
    Partial,     // malformed records or members were left out, or a circuit was emptied
    Unreadable,  // not JSON, another version, not a workspace, or over the size limit
  };
  Outcome outcome = Outcome::Complete;
  WorkspaceState state;     // `initial` with every readable member laid over it
  std::size_t leftOut = 0;  // records and members left out or emptied
  std::string reason;       // why an unreadable value could not be read
};

// Reads a stored value member by member over `initial`: each well-formed project, activity
// entry and run is kept and only malformed ones are left out; a project whose circuit is
// malformed keeps its other fields and gets an empty circuit of its board. A value without
// `version` but with a `state` object is read as version 4.
WorkspaceReading readPersistedWorkspace(std::string_view text, const WorkspaceState& initial);

// Keeps the text of a stored workspace that could not be read in full before anything
// overwrites it; answers where it was kept, or nothing when it could not be kept.
using UnreadableKeeper = std::function<std::optional<std::string>(std::string_view text)>;

// How the stored workspace was found at start-up.
struct WorkspaceLoad {
  WorkspaceReading::Outcome outcome = WorkspaceReading::Outcome::Complete;
  std::size_t leftOut = 0;
  std::string reason;
  std::optional<std::string> keptAt;  // where the stored text was kept, when it was not read in full
  bool saving = true;  // false when an incompletely read value could not be kept: nothing is written
};

// What to tell the user once about the stored workspace; nothing when it was read in full.
std::optional<std::string> workspaceLoadNotice(const WorkspaceLoad& load);

class WorkspaceStore {
 public:
  // Reads the stored workspace once; without storage the workspace lives in memory only.
  // A stored value that cannot be read in full is given to `keeper` before anything could
  // overwrite it; without a keeper, or when keeping fails, nothing is written. The storage
  // must outlive the store.
  explicit WorkspaceStore(KeyValueStore* storage = nullptr, UnreadableKeeper keeper = {});

  const WorkspaceLoad& load() const { return load_; }

  // An immutable snapshot; views may keep it as long as they like.
  std::shared_ptr<const WorkspaceState> state() const { return state_; }
  const std::vector<Project>& projects() const { return state_->projects; }
  const std::vector<ActivityEntry>& activity() const { return state_->activity; }
  const std::vector<SimRun>& simRuns() const { return state_->simRuns; }
  bool darkMode() const { return state_->darkMode; }
  const std::optional<std::string>& activeProjectId() const { return state_->activeProjectId; }

  std::optional<Project> getProject(std::string_view id) const;
  void setActiveProjectId(std::optional<std::string> id);
  // The new project; when the action was refused for its size (lastActionRefused), a project
  // that the workspace does not hold.
  Project createProject(std::optional<std::string> name = std::nullopt);
  void renameProject(std::string_view id, std::string name);
  void deleteProject(std::string_view id);
  void touchProject(std::string_view id, std::optional<std::string> status = std::nullopt);
  void saveCircuit(std::string_view id, const CircuitRecord& circuit);
  // The new project, or nothing when the text is not a readable project file or circuit or
  // the import was refused for its size.
  std::optional<Project> importCircuit(std::string_view fileText,
                                       std::optional<std::string> name = std::nullopt);
  // The same with the file already read (off the interface thread, say).
  std::optional<Project> importCircuit(CircuitInput content,
                                       std::optional<std::string> name = std::nullopt);
  std::optional<std::string> exportProject(std::string_view id) const;
  void addActivity(NewActivity entry);
  void recordSimRun(NewSimRun run);
  void toggleDarkMode();
  void setDarkMode(bool on);

  // Called once after every action that changed the state.
  Subscription subscribe(std::function<void()> callback);
  // Called when an action was refused because the stored workspace would grow past
  // kMaxStoredWorkspaceBytes: the state stays as it was and nothing is written.
  Subscription subscribeRefusals(std::function<void()> callback);
  // Whether the last action that asked for a change was refused for its size.
  bool lastActionRefused() const { return refused_; }

 private:
  void commit(WorkspaceState next);
  Project* findProject(WorkspaceState& state, std::string_view id) const;

  KeyValueStore* storage_;
  WorkspaceLoad load_;
  std::shared_ptr<const WorkspaceState> state_;
  Notifier notifier_;
  Notifier refusals_;
  bool refused_ = false;
};

}  // namespace vw
