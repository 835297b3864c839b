// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/workspace_store.h"

#include <algorithm>
#include <utility>

#include "model/clock.h"
#include "model/ids.h"
#include "model/samples.h"

namespace vw {
namespace {

constexpr std::int64_t kHourMs = 3'600'000;
constexpr std::int64_t kDayMs = 24 * kHourMs;

// ---- persisted form -------------------------------------------------------------------------

Json toJson(const Project& project) {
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
  if (run.notes) out["notes"] = *run.notes;
  return out;
}

template <typename T>
Json listJson(const std::vector<T>& items) {
  Json out = Json::array();
  for (const auto& item : items) out.push_back(toJson(item));
  return out;
}

// Readers of stored records: every field has to be there with its type, or the record (and
// with it the stored value) is refused.
bool readText(const Json& object, const char* name, std::string& out) {
  auto it = object.find(name);
  if (it == object.end() || !it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

bool readTime(const Json& object, const char* name, std::int64_t& out) {
  auto it = object.find(name);
  if (it == object.end()) return false;
  auto time = timeFromJson(*it);
  if (!time) return false;
  out = *time;
  return true;
}

std::optional<Project> storedProject(const Json& json) {
  Project project;
  if (!json.is_object() || !readText(json, "id", project.id) ||
      !readText(json, "name", project.name) || !readText(json, "status", project.status) ||
      !readTime(json, "updatedAt", project.updatedAt) ||
      !readTime(json, "createdAt", project.createdAt))
    return std::nullopt;
  if (auto it = json.find("description"); it != json.end() && !it->is_null()) {
    if (!it->is_string()) return std::nullopt;
    project.description = it->get<std::string>();
  }
  auto circuit = json.find("circuit");
  if (circuit == json.end()) return std::nullopt;
  auto parsed = circuitFromJson(*circuit);
  if (!parsedOk(parsed)) return std::nullopt;
  project.circuit = std::move(std::get<CircuitRecord>(parsed));
  return project;
}

std::optional<ActivityEntry> storedActivity(const Json& json) {
  ActivityEntry entry;
  if (!json.is_object() || !readText(json, "id", entry.id) ||
      !readText(json, "projectId", entry.projectId) || !readText(json, "title", entry.title) ||
      !readText(json, "desc", entry.desc) || !readTime(json, "time", entry.time))
    return std::nullopt;
  auto ok = json.find("ok");
  if (ok == json.end() || !ok->is_boolean()) return std::nullopt;
  entry.ok = ok->get<bool>();
  return entry;
}

std::optional<SimRun> storedRun(const Json& json) {
  SimRun run;
  if (!json.is_object() || !readText(json, "id", run.id) ||
      !readText(json, "projectId", run.projectId) ||
      !readText(json, "projectName", run.projectName) || !readText(json, "status", run.status) ||
      !readTime(json, "time", run.time))
    return std::nullopt;
  if (auto it = json.find("notes"); it != json.end() && !it->is_null()) {
    if (!it->is_string()) return std::nullopt;
    run.notes = it->get<std::string>();
  }
  return run;
}

// A member of the stored state replaces the field; a missing member keeps the initial value.
template <typename T, typename Reader>
bool readList(const Json& state, const char* name, Reader read, std::vector<T>& out) {
  auto it = state.find(name);
  if (it == state.end()) return true;
  if (!it->is_array()) return false;
  std::vector<T> items;
  items.reserve(it->size());
  for (const auto& item : *it) {
    auto record = read(item);
    if (!record) return false;
    items.push_back(std::move(*record));
  }
  out = std::move(items);
  return true;
}

// ---- actions' helpers ---------------------------------------------------------------------

template <typename T>
void pushFront(std::vector<T>& list, T item, std::size_t limit = SIZE_MAX) {
  list.insert(list.begin(), std::move(item));
  if (list.size() > limit) list.resize(limit);
}

const char* runActivityText(const NewSimRun& run) {
  if (run.status == "Pass") return "Simulation passed";
  if (run.status == "Warning") return nullptr;  // the run's notes
  return "Simulation failed";
}

}  // namespace

WorkspaceState initialWorkspace(std::int64_t start) {
  WorkspaceState state;
  for (auto& sample : makeSampleProjects()) {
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
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<WorkspaceState> readPersistedWorkspace(std::string_view text,
                                                     const WorkspaceState& initial) {
  auto json = parseUntrustedJson(text, kMaxStoredWorkspaceBytes);
  if (!json || !json->is_object()) return std::nullopt;
  auto version = json->find("version");
  if (version == json->end() || !version->is_number() ||
      version->get<double>() != kWorkspaceVersion)
    return std::nullopt;
  auto state = json->find("state");
  if (state == json->end() || !state->is_object()) return std::nullopt;

  WorkspaceState out = initial;
  if (!readList(*state, "projects", storedProject, out.projects) ||
      !readList(*state, "activity", storedActivity, out.activity) ||
      !readList(*state, "simRuns", storedRun, out.simRuns))
    return std::nullopt;
  if (auto dark = state->find("darkMode"); dark != state->end()) {
    if (!dark->is_boolean()) return std::nullopt;
    out.darkMode = dark->get<bool>();
  }
  return out;
}

// ---- store --------------------------------------------------------------------------------

WorkspaceStore::WorkspaceStore(KeyValueStore* storage) : storage_(storage) {
  WorkspaceState state = initialWorkspace(nowMs());
  if (storage_) {
    if (auto text = storage_->get(kWorkspaceKey)) {
      if (auto stored = readPersistedWorkspace(*text, state)) state = std::move(*stored);
    }
  }
  state_ = std::make_shared<const WorkspaceState>(std::move(state));
}

Subscription WorkspaceStore::subscribe(std::function<void()> callback) {
  return notifier_.subscribe(std::move(callback));
}

void WorkspaceStore::commit(WorkspaceState next) {
  if (next == *state_) return;
  state_ = std::make_shared<const WorkspaceState>(std::move(next));
  if (storage_) storage_->set(kWorkspaceKey, persistedWorkspaceText(*state_));
  notifier_.notify();
}

Project* WorkspaceStore::findProject(WorkspaceState& state, std::string_view id) const {
  auto it = std::find_if(state.projects.begin(), state.projects.end(),
                         [&](const Project& p) { return p.id == id; });
  return it == state.projects.end() ? nullptr : &*it;
}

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
  commit(std::move(next));
  return project;
}

void WorkspaceStore::renameProject(std::string_view id, std::string name) {
  WorkspaceState next = *state_;
  Project* project = findProject(next, id);
  if (!project) return;
  project->name = std::move(name);
  project->updatedAt = nowMs();
  commit(std::move(next));
}

void WorkspaceStore::deleteProject(std::string_view id) {
  WorkspaceState next = *state_;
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
  auto content = readProjectFile(fileText);
  if (!content) return std::nullopt;
  WorkspaceState next = *state_;
  std::string chosen = name ? trimText(*name) : std::string();
  if (chosen.empty())
    chosen = content->name.value_or("Imported " + std::to_string(next.projects.size() + 1));
  const std::int64_t now = nowMs();
  Project project{makeId("proj"),
                  std::move(chosen),
                  "Draft",
                  "Imported circuit file.",
                  std::move(content->circuit),
                  now,
                  now};
  pushFront(next.activity, ActivityEntry{makeId("act"), project.id, project.name,
                                         "Circuit imported from file", now, true});
  pushFront(next.projects, project);
  next.activeProjectId = project.id;
  commit(std::move(next));
  return project;
}

std::optional<std::string> WorkspaceStore::exportProject(std::string_view id) const {
  auto project = getProject(id);
  if (!project) return std::nullopt;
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
  std::string desc = fixedText ? fixedText : run.notes.value_or("Simulation warning");
  pushFront(next.simRuns,
            SimRun{makeId("run"), run.projectId, run.projectName, run.status, time, run.notes},
            kMaxSimRuns);
  pushFront(next.activity,
            ActivityEntry{makeId("act"), run.projectId, run.projectName, std::move(desc), time,
                          run.status == "Pass"},
            kMaxActivity);
  if (Project* project = findProject(next, run.projectId)) {
    project->status = run.status;
    project->updatedAt = now;
  }
  commit(std::move(next));
}

void WorkspaceStore::toggleDarkMode() { setDarkMode(!state_->darkMode); }

void WorkspaceStore::setDarkMode(bool on) {
  WorkspaceState next = *state_;
  next.darkMode = on;
  commit(std::move(next));
}

}  // namespace vw
