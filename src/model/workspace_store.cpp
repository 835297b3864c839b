// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/workspace_store.h"

#include <algorithm>
#include <utility>

#include "model/clock.h"
#include "model/ids.h"
#include "model/samples.h"

namespace vw {
namespace {

// Stored and seeded times are milliseconds, and sample ages in hours are scaled by this; hoursAgo
// 2 gives start − 7,200,000.
constexpr std::int64_t kHourMs = 3'600'000;
// 86,400,000 ms; each sample project's createdAt is set this much before its updatedAt.
constexpr std::int64_t kDayMs = 24 * kHourMs;

// ---- persisted form -------------------------------------------------------------------------

Json toJson(const Project& project) {
  // These member names must match the ones storedProject reads back, or a saved project would be
  // dropped on the next start.
  Json out = Json::object();
  out["id"] = project.id;
  out["name"] = project.name;
  out["status"] = project.status;
  out["description"] = project.description;
  out["circuit"] = toJson(project.circuit);
  out["updatedAt"] = project.updatedAt;
  out["createdAt"] = project.createdAt;
  return out;
}

Json toJson(const ActivityEntry& entry) {
  Json out = Json::object();
  out["id"] = entry.id;
  out["projectId"] = entry.projectId;
  out["title"] = entry.title;
  out["desc"] = entry.desc;
  out["time"] = entry.time;
  out["ok"] = entry.ok;
  return out;
}

Json toJson(const SimRun& run) {
  Json out = Json::object();
  out["id"] = run.id;
  out["projectId"] = run.projectId;
  out["projectName"] = run.projectName;
  out["status"] = run.status;
  out["time"] = run.time;
  // Notes are written only when present; storedRun reads an absent member as none, so a run
  // without notes reads back equal.
  if (run.notes) out["notes"] = *run.notes;
  return out;
}

// Each item goes through the toJson overload for its type, so this serves projects, activity
// entries and runs alike.
template <typename T>
Json listJson(const std::vector<T>& items) {
  Json out = Json::array();
  for (const auto& item : items) out.push_back(toJson(item));
  return out;
}

// Readers of stored records: a record with a field missing or of the wrong type is left out.
bool readText(const Json& object, const char* name, std::string& out) {
  auto it = object.find(name);
  // A member of another type, such as a number, fails the same way as a missing one; the caller
  // then drops the whole record instead of converting the value.
  if (it == object.end() || !it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

bool readTime(const Json& object, const char* name, std::int64_t& out) {
  auto it = object.find(name);
  if (it == object.end()) return false;
  // Which forms count as a time is up to timeFromJson; a present but unreadable value drops the
  // record just as a missing one does.
  auto time = timeFromJson(*it);
  if (!time) return false;
  out = *time;
  return true;
}

// An optional text: absent and null mean none; any other type makes the record malformed.
bool readOptionalText(const Json& object, const char* name, std::optional<std::string>& out) {
  auto it = object.find(name);
  // `out` is left as the caller set it; storedProject starts from nullopt and turns that into an
  // empty description.
  if (it == object.end() || it->is_null()) return true;
  if (!it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

// The empty circuit on the board a malformed stored circuit names, when it names one.
CircuitRecord emptyCircuitOnItsBoard(const Json& circuit) {
  CircuitRecord empty;
  if (circuit.is_object()) {
    auto board = circuit.find("boardId");
    // An empty board name counts as naming no board, so the default board of CircuitRecord stays.
    if (board != circuit.end() && board->is_string() && !board->get_ref<const std::string&>().empty())
      empty.boardId = board->get<std::string>();
  }
  return empty;
}

std::optional<Project> storedProject(const Json& json, std::size_t& leftOut) {
  Project project;
  std::optional<std::string> description;
  // Any failed required field returns nothing, and readList counts the drop. This function adds to
  // leftOut only for a circuit that is missing or emptied, while still returning the project.
  if (!json.is_object() || !readText(json, "id", project.id) ||
      !readText(json, "name", project.name) || !readText(json, "status", project.status) ||
      !readTime(json, "updatedAt", project.updatedAt) ||
      !readTime(json, "createdAt", project.createdAt) ||
      !readOptionalText(json, "description", description))
    return std::nullopt;
  project.description = description.value_or("");
  // The project is worth more than its circuit: a malformed circuit empties, never drops it.
  auto circuit = json.find("circuit");
  if (circuit == json.end()) {
    // A missing circuit keeps the default CircuitRecord, because nothing names a board. It still
    // counts once toward leftOut.
    ++leftOut;
    return project;
  }
  auto parsed = circuitFromJson(*circuit);
  if (parsedOk(parsed)) {
    project.circuit = std::move(std::get<CircuitRecord>(parsed));
  } else {
    // Example: a circuit object naming boardId "x" but otherwise unreadable gives an empty circuit
    // on board "x". The project is kept, and leftOut rises by one.
    project.circuit = emptyCircuitOnItsBoard(*circuit);
    ++leftOut;
  }
  return project;
}

// The count parameter is unused but keeps the signature readList expects. An entry is either read
// whole or dropped, and readList does the counting.
std::optional<ActivityEntry> storedActivity(const Json& json, std::size_t&) {
  ActivityEntry entry;
  if (!json.is_object() || !readText(json, "id", entry.id) ||
      !readText(json, "projectId", entry.projectId) || !readText(json, "title", entry.title) ||
      !readText(json, "desc", entry.desc) || !readTime(json, "time", entry.time))
    return std::nullopt;
  auto ok = json.find("ok");
  // Only a real JSON boolean is accepted; 1 or "true" drops the entry.
  if (ok == json.end() || !ok->is_boolean()) return std::nullopt;
  entry.ok = ok->get<bool>();
  return entry;
}

std::optional<SimRun> storedRun(const Json& json, std::size_t&) {
  SimRun run;
  // Notes may be absent or null; any other non-text value drops the run.
  if (!json.is_object() || !readText(json, "id", run.id) ||
      !readText(json, "projectId", run.projectId) ||
      !readText(json, "projectName", run.projectName) || !readText(json, "status", run.status) ||
      !readTime(json, "time", run.time) || !readOptionalText(json, "notes", run.notes))
    return std::nullopt;
  return run;
}

// A list member of the stored state replaces the field record by record; malformed records
// are left out. A missing member keeps the initial value, and so does one that is not a list.
template <typename T, typename Reader>
void readList(const Json& state, const char* name, Reader read, std::vector<T>& out,
              std::size_t& leftOut) {
  auto it = state.find(name);
  if (it == state.end()) return;
  // A member that is not a list counts as one left out and keeps the initial value.
  if (!it->is_array()) {
    ++leftOut;
    return;
  }
  // The list is built aside and then assigned, so a present list replaces the sample data
  // entirely. An empty list, or one whose records are all malformed, leaves the field empty.
  // Example: three stored projects with one malformed gives two projects and adds one to leftOut.
  std::vector<T> items;
  items.reserve(it->size());
  for (const auto& item : *it) {
    // `read` may add to leftOut itself and still return a record (an emptied circuit). Such a
    // project counts once and is kept, while a dropped one is counted here.
    if (auto record = read(item, leftOut))
      items.push_back(std::move(*record));
    else
      ++leftOut;
  }
  out = std::move(items);
}

// Shifting by 20 rounds down to whole mebibytes; 64 << 20 bytes reads "64 MiB".
std::string mebibytes(std::size_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

// ---- actions' helpers ---------------------------------------------------------------------

template <typename T>
void pushFront(std::vector<T>& list, T item, std::size_t limit = SIZE_MAX) {
  // Inserting at the front keeps lists newest first. Trimming then drops the oldest from the back:
  // a 50-entry activity list with limit 50 grows to 51 and loses its last entry. The default limit
  // never trims.
  list.insert(list.begin(), std::move(item));
  if (list.size() > limit) list.resize(limit);
}

const char* runActivityText(const NewSimRun& run) {
  if (run.status == "Pass") return "Simulation passed";
  // For a warning the caller uses the run's own notes instead. Any status other than "Pass" or
  // "Warning" reads as a failure.
  if (run.status == "Warning") return nullptr;  // the run's notes
  return "Simulation failed";
}

}  // namespace

WorkspaceState initialWorkspace(std::int64_t start) {
  WorkspaceState state;
  for (auto& sample : makeSampleProjects()) {
    // updatedAt is start minus the sample's age; createdAt is one day before that.
    const std::int64_t updatedAt = start - sample.hoursAgo * kHourMs;
    state.projects.push_back(Project{sample.id, sample.name, sample.status, sample.description,
                                     std::move(sample.circuit), updatedAt, updatedAt - kDayMs});
  }
  struct Seed {
    const char* activityId;
    const char* runId;
    const char* projectId;
    const char* name;
    const char* status;
    const char* desc;
    std::int64_t hoursAgo;
  };
  // Each seed yields one activity entry and one run with the same time, pushed in array order.
  static constexpr Seed kSeeds[] = {
      {"a1", "r1", "dc-motor", "DC Motor Speed Control", "Pass", "Simulation passed", 2},
      {"a2", "r2", "rc-lpf", "RC Low Pass Filter", "Pass", "Simulation passed", 24},
      {"a3", "r3", "battery", "Battery Charger Circuit", "Warning", "Voltage limit warning", 48},
      {"a4", "r4", "led-blink", "LED Blink Circuit", "Pass", "Simulation passed", 3},
  };
  for (const auto& seed : kSeeds) {
    const std::int64_t time = start - seed.hoursAgo * kHourMs;
    const bool pass = std::string_view(seed.status) == "Pass";
    state.activity.push_back(
        ActivityEntry{seed.activityId, seed.projectId, seed.name, seed.desc, time, pass});
    state.simRuns.push_back(SimRun{seed.runId, seed.projectId, seed.name, seed.status, time,
                                   pass ? std::nullopt : std::optional<std::string>(seed.desc)});
  }
  state.darkMode = true;
  return state;
}

std::string persistedWorkspaceText(const WorkspaceState& state) {
  Json stored = Json::object();
  stored["projects"] = listJson(state.projects);
  stored["activity"] = listJson(state.activity);
  stored["simRuns"] = listJson(state.simRuns);
  stored["darkMode"] = state.darkMode;
  Json value = Json::object();
  value["state"] = std::move(stored);
  value["version"] = kWorkspaceVersion;
  // No indentation and no forced ASCII. The replace handler puts a replacement character in place
  // of invalid UTF-8 in any text instead of throwing, so saving cannot fail on a bad name.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

WorkspaceReading readPersistedWorkspace(std::string_view text, const WorkspaceState& initial) {
  using Outcome = WorkspaceReading::Outcome;
  // The reading starts as Unreadable over the initial state. Each early return below therefore
  // gives the sample workspace and a reason.
  WorkspaceReading reading{Outcome::Unreadable, initial, 0, {}};
  // The length is checked before parsing, so an oversized value is never parsed.
  if (text.size() > kMaxStoredWorkspaceBytes) {
    reading.reason = "it is larger than " + mebibytes(kMaxStoredWorkspaceBytes);
    return reading;
  }
  auto json = parseUntrustedJson(text, kMaxStoredWorkspaceBytes);
  if (!json) {
    reading.reason = "it is not valid JSON";
    return reading;
  }
  // find is only called on an object; anything else counts as holding no workspace.
  auto state = json->is_object() ? json->find("state") : json->end();
  if (!json->is_object() || state == json->end() || !state->is_object()) {
    reading.reason = "it holds no workspace";
    return reading;
  }
  if (auto version = json->find("version"); version != json->end()) {
    // An absent version is accepted. A present one must be a number equal to 4 when read as a
    // double, so 4.0 passes, while the text "4" fails and its dump appears in the reason.
    if (!version->is_number() || version->get<double>() != kWorkspaceVersion) {
      reading.reason = "it is of another version (" + version->dump() + ")";
      return reading;
    }
  }

  readList(*state, "projects", storedProject, reading.state.projects, reading.leftOut);
  readList(*state, "activity", storedActivity, reading.state.activity, reading.leftOut);
  readList(*state, "simRuns", storedRun, reading.state.simRuns, reading.leftOut);
  // A darkMode that is not a boolean counts once and keeps the initial theme.
  if (auto dark = state->find("darkMode"); dark != state->end()) {
    if (dark->is_boolean())
      reading.state.darkMode = dark->get<bool>();
    else
      ++reading.leftOut;
  }
  // Complete only when no member or record was counted, across all four members.
  reading.outcome = reading.leftOut == 0 ? Outcome::Complete : Outcome::Partial;
  return reading;
}

std::optional<std::string> workspaceLoadNotice(const WorkspaceLoad& load) {
  using Outcome = WorkspaceReading::Outcome;
  if (load.outcome == Outcome::Complete) return std::nullopt;
  std::string text;
  if (load.outcome == Outcome::Partial) {
    // Example: a leftOut of 3 reads "3 malformed records were left out or emptied".
    text = "Part of your stored workspace could not be read: " + std::to_string(load.leftOut) +
           (load.leftOut == 1 ? " malformed record was" : " malformed records were") +
           " left out or emptied. Everything else is here.";
  } else {
    text = "Your stored workspace could not be read (" + load.reason +
           "), so the sample projects are shown.";
  }
  // keptAt and saving go together, since the constructor sets saving from keptAt. Without a kept
  // copy the text says nothing will be saved.
  if (load.keptAt)
    text += " The stored workspace, exactly as it was, is kept in " + *load.keptAt + ".";
  else
    text +=
        " It could not be copied aside, so nothing you change now will be saved: the stored "
        "workspace stays as it was.";
  return text;
}

// ---- store --------------------------------------------------------------------------------

WorkspaceStore::WorkspaceStore(KeyValueStore* storage, UnreadableKeeper keeper)
    : storage_(storage) {
  // The start is the sample workspace timed from now. With no storage, or no stored value under
  // the key, it stays so, and load_ keeps its Complete, saving defaults.
  WorkspaceState state = initialWorkspace(nowMs());
  if (storage_) {
    if (auto text = storage_->get(kWorkspaceKey)) {
      WorkspaceReading reading = readPersistedWorkspace(*text, state);
      load_.outcome = reading.outcome;
      load_.leftOut = reading.leftOut;
      load_.reason = std::move(reading.reason);
      state = std::move(reading.state);
      // What could not be read is kept before the first write could replace it.
      if (load_.outcome != WorkspaceReading::Outcome::Complete) {
        if (keeper) load_.keptAt = keeper(*text);
        // Without a keeper, or when the keeper returns nothing, saving is off and commit never
        // writes, so the stored value stays untouched.
        load_.saving = load_.keptAt.has_value();
      }
    }
  }
  // Each commit swaps in a new shared object and never changes an old one. Snapshots already
  // handed out by state() therefore stay as they were.
  state_ = std::make_shared<const WorkspaceState>(std::move(state));
}

Subscription WorkspaceStore::subscribe(std::function<void()> callback) {
  return notifier_.subscribe(std::move(callback));
}

Subscription WorkspaceStore::subscribeRefusals(std::function<void()> callback) {
  return refusals_.subscribe(std::move(callback));
}

void WorkspaceStore::commit(WorkspaceState next) {
  // Cleared on every call, so lastActionRefused describes only the latest commit. An unchanged
  // state returns here with no refusal and no notification.
  refused_ = false;
  // Equality includes activeProjectId, which is not persisted. Changing only the active project
  // still rewrites the stored text when saving is on.
  if (next == *state_) return;
  if (storage_ && load_.saving) {
    // The text is built before the state is swapped, so a refused change leaves both the state and
    // storage as they were.
    const std::string text = persistedWorkspaceText(next);
    // The reader refuses a longer value, so writing it would lose the whole workspace.
    if (text.size() > kMaxStoredWorkspaceBytes) {
      refused_ = true;
      // A refusal notifies only refusal subscribers, never the change subscribers.
      refusals_.notify();
      return;
    }
    state_ = std::make_shared<const WorkspaceState>(std::move(next));
    storage_->set(kWorkspaceKey, text);
  } else {
    // Without storage, or with saving off, changes live in memory only.
    state_ = std::make_shared<const WorkspaceState>(std::move(next));
  }
  notifier_.notify();
}

Project* WorkspaceStore::findProject(WorkspaceState& state, std::string_view id) const {
  auto it = std::find_if(state.projects.begin(), state.projects.end(),
                         [&](const Project& p) { return p.id == id; });
  // The pointer is to the first project with that id in the given state. It stays valid only until
  // that state's project list changes.
  return it == state.projects.end() ? nullptr : &*it;
}

// Returns a copy, so the caller keeps it even after later commits.
std::optional<Project> WorkspaceStore::getProject(std::string_view id) const {
  for (const auto& project : state_->projects)
    if (project.id == id) return project;
  return std::nullopt;
}

void WorkspaceStore::setActiveProjectId(std::optional<std::string> id) {
  WorkspaceState next = *state_;
  next.activeProjectId = std::move(id);
  commit(std::move(next));
}

Project WorkspaceStore::createProject(std::optional<std::string> name) {
  WorkspaceState next = *state_;
  std::string trimmed = name ? trimText(*name) : std::string();
  // When trimming leaves nothing, the name counts from the current number of projects: with 3
  // projects the new one is "Untitled Project 4".
  if (trimmed.empty()) trimmed = "Untitled Project " + std::to_string(next.projects.size() + 1);
  const std::int64_t now = nowMs();
  Project project{makeId("proj"),
                  std::move(trimmed),
                  "Draft",
                  "New empty breadboard — place your own components.",
                  CircuitRecord{},
                  now,
                  now};
  pushFront(next.activity, ActivityEntry{makeId("act"), project.id, project.name,
                                         "Project created (empty board)", now, true});
  pushFront(next.projects, project);
  next.activeProjectId = project.id;
  // Unlike importCircuit, the project is returned whether or not commit refused it.
  commit(std::move(next));
  return project;
}

void WorkspaceStore::renameProject(std::string_view id, std::string name) {
  // The name is stored untrimmed. An unknown id returns before commit, so nothing is notified.
  WorkspaceState next = *state_;
  Project* project = findProject(next, id);
  if (!project) return;
  project->name = std::move(name);
  project->updatedAt = nowMs();
  commit(std::move(next));
}

void WorkspaceStore::deleteProject(std::string_view id) {
  WorkspaceState next = *state_;
  // A project's activity entries and runs go with it. An unknown id changes nothing, and commit
  // returns early.
  std::erase_if(next.projects, [&](const Project& p) { return p.id == id; });
  std::erase_if(next.activity, [&](const ActivityEntry& a) { return a.projectId == id; });
  std::erase_if(next.simRuns, [&](const SimRun& r) { return r.projectId == id; });
  if (next.activeProjectId == id) next.activeProjectId.reset();
  commit(std::move(next));
}

void WorkspaceStore::touchProject(std::string_view id, std::optional<std::string> status) {
  WorkspaceState next = *state_;
  Project* project = findProject(next, id);
  if (!project) return;
  // Two touches in the same millisecond without a status leave the state equal, so the second one
  // does nothing.
  project->updatedAt = nowMs();
  if (status) project->status = std::move(*status);
  commit(std::move(next));
}

void WorkspaceStore::saveCircuit(std::string_view id, const CircuitRecord& circuit) {
  WorkspaceState next = *state_;
  Project* project = findProject(next, id);
  if (!project) return;
  project->circuit = circuit;
  project->updatedAt = nowMs();
  commit(std::move(next));
}

std::optional<Project> WorkspaceStore::importCircuit(std::string_view fileText,
                                                     std::optional<std::string> name) {
  auto content = readCircuitInput(fileText);
  // A file that cannot be read returns nothing before the state is copied.
  if (!parsedOk(content)) return std::nullopt;
  return importCircuit(std::move(std::get<CircuitInput>(content)), std::move(name));
}

std::optional<Project> WorkspaceStore::importCircuit(CircuitInput content,
                                                     std::optional<std::string> name) {
  WorkspaceState next = *state_;
  std::string chosen = name ? trimText(*name) : std::string();
  // The order is: the trimmed given name, then the name the file carries, then "Imported N" with N
  // one past the current project count.
  if (chosen.empty())
    chosen = content.name.value_or("Imported " + std::to_string(next.projects.size() + 1));
  const std::int64_t now = nowMs();
  Project project{makeId("proj"),
                  std::move(chosen),
                  "Draft",
                  "Imported circuit file.",
                  std::move(content.circuit),
                  now,
                  now};
  pushFront(next.activity, ActivityEntry{makeId("act"), project.id, project.name,
                                         "Circuit imported from file", now, true});
  pushFront(next.projects, project);
  next.activeProjectId = project.id;
  commit(std::move(next));
  // Checked after commit, so a refused import reports nothing, as the header promises.
  if (refused_) return std::nullopt;
  return project;
}

std::optional<std::string> WorkspaceStore::exportProject(std::string_view id) const {
  auto project = getProject(id);
  if (!project) return std::nullopt;
  // The export is stamped with the current time, not the project's updatedAt.
  return projectFileText(*project, nowMs());
}

void WorkspaceStore::addActivity(NewActivity entry) {
  WorkspaceState next = *state_;
  pushFront(next.activity,
            ActivityEntry{makeId("act"), std::move(entry.projectId), std::move(entry.title),
                          std::move(entry.desc), entry.time.value_or(nowMs()), entry.ok},
            kMaxActivity);
  commit(std::move(next));
}

void WorkspaceStore::recordSimRun(NewSimRun run) {
  WorkspaceState next = *state_;
  const std::int64_t now = nowMs();
  const std::int64_t time = run.time.value_or(now);
  const char* fixedText = runActivityText(run);
  // "Pass" gives "Simulation passed"; "Warning" gives the notes, or "Simulation warning" without
  // them; anything else gives "Simulation failed".
  std::string desc = fixedText ? fixedText : run.notes.value_or("Simulation warning");
  pushFront(next.simRuns,
            SimRun{makeId("run"), run.projectId, run.projectName, run.status, time, run.notes},
            kMaxSimRuns);
  pushFront(next.activity,
            ActivityEntry{makeId("act"), run.projectId, run.projectName, std::move(desc), time,
                          run.status == "Pass"},
            kMaxActivity);
  // The run and its activity entry are recorded even when no project has that id. The project's
  // updatedAt is now, even when the run was given an earlier time.
  if (Project* project = findProject(next, run.projectId)) {
    project->status = run.status;
    project->updatedAt = now;
  }
  commit(std::move(next));
}

void WorkspaceStore::toggleDarkMode() { setDarkMode(!state_->darkMode); }

void WorkspaceStore::setDarkMode(bool on) {
  WorkspaceState next = *state_;
  // Setting the current value leaves the state equal, so commit neither writes nor notifies.
  next.darkMode = on;
  commit(std::move(next));
}

}  // namespace vw
