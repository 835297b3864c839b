// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/workspace_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/clock.h"

namespace vw {
namespace {

// Pinned clock value for every test. The samples are dated relative to it, so expected times are
// written as kStart minus whole hours.
constexpr std::int64_t kStart = 1'750'000'000'000;
constexpr std::int64_t kHour = 3'600'000;

class WorkspaceStoreTest : public ::testing::Test {
 protected:
  // The clock is pinned before any store is built, because sample times, new timestamps and ids
  // are read from it. TearDown releases it so the pinned value does not carry into other tests.
  void SetUp() override { fixClock(kStart); }
  void TearDown() override { releaseClock(); }

  // Raw persisted text under kWorkspaceKey. An empty string means the store has written nothing
  // yet, which several tests rely on.
  std::string storedText() { return storage.get(kWorkspaceKey).value_or(""); }

  // One in-memory storage per test, shared by every store the test builds, so a second store reads
  // back what the first one wrote.
  MemoryKeyValueStore storage;
};

// Names in store order, so a test can compare the whole list at once.
std::vector<std::string> projectNames(const WorkspaceStore& store) {
  std::vector<std::string> names;
  for (const auto& p : store.projects()) names.push_back(p.name);
  return names;
}

// With empty storage the store starts from four sample projects. Each was updated the listed
// number of hours before kStart and created 24 hours before that, e.g. rc-lpf has updatedAt
// kStart−24h and createdAt kStart−48h. The samples also bring four feed entries and four runs.
TEST_F(WorkspaceStoreTest, FirstStartShowsTheSamples) {
  WorkspaceStore store(&storage);
  ASSERT_EQ(store.projects().size(), 4u);
  const std::pair<const char*, int> expected[] = {
      {"dc-motor", 2}, {"rc-lpf", 24}, {"battery", 48}, {"led-blink", 72}};
  for (std::size_t i = 0; i < 4; ++i) {
    const Project& p = store.projects()[i];
    EXPECT_EQ(p.id, expected[i].first);
    EXPECT_EQ(p.updatedAt, kStart - expected[i].second * kHour);
    EXPECT_EQ(p.createdAt, p.updatedAt - 24 * kHour);
  }
  EXPECT_EQ(store.projects()[2].status, "Warning");
  ASSERT_EQ(store.activity().size(), 4u);
  EXPECT_EQ(store.activity()[3].id, "a4");
  EXPECT_EQ(store.activity()[3].time, kStart - 3 * kHour);
  EXPECT_FALSE(store.activity()[2].ok);
  ASSERT_EQ(store.simRuns().size(), 4u);
  EXPECT_EQ(store.simRuns()[2].notes, "Voltage limit warning");
  EXPECT_EQ(store.simRuns()[0].notes, std::nullopt);
  EXPECT_TRUE(store.darkMode());
  EXPECT_EQ(store.activeProjectId(), std::nullopt);
  EXPECT_EQ(storedText(), "");  // nothing is written before the first change
}

// Names are trimmed ("  Extra 3\t" becomes "Extra 3") and new projects go to the front of the
// list.
TEST_F(WorkspaceStoreTest, CreateProjectNamesAndPlacesIt) {
  WorkspaceStore store(&storage);
  for (int i = 0; i < 4; ++i) store.createProject("  Extra " + std::to_string(i) + "\t");
  EXPECT_EQ(store.projects()[0].name, "Extra 3");

  // A blank name after trimming gets "Untitled Project N". Here N is one more than the projects
  // already present: 4 samples plus 4 extras gives 9, and the next call gives 10.
  Project created = store.createProject("  ");
  EXPECT_EQ(created.name, "Untitled Project 9");
  EXPECT_EQ(created.status, "Draft");
  EXPECT_EQ(created.description, "New empty breadboard — place your own components.");
  // A new project's circuit is a default CircuitRecord, i.e. an empty board with the supply off.
  EXPECT_EQ(created.circuit, CircuitRecord{});
  EXPECT_FALSE(created.circuit.psuPositive);
  EXPECT_EQ(created.updatedAt, kStart);
  // rfind with position 0 returning 0 is a starts-with check on the generated id.
  EXPECT_EQ(created.id.rfind("proj_", 0), 0u);
  EXPECT_EQ(store.projects()[0], created);
  EXPECT_EQ(store.activeProjectId(), created.id);
  EXPECT_EQ(store.activity()[0].desc, "Project created (empty board)");
  EXPECT_EQ(store.activity()[0].title, "Untitled Project 9");
  EXPECT_EQ(store.createProject().name, "Untitled Project 10");
}

// The clock is moved 1000 ms on, so each edited project's updatedAt can be told apart from the
// sample times.
TEST_F(WorkspaceStoreTest, EditingActionsOnProjects) {
  WorkspaceStore store(&storage);
  fixClock(kStart + 1000);
  store.renameProject("rc-lpf", "  Filter ");
  EXPECT_EQ(store.getProject("rc-lpf")->name, "  Filter ");  // untrimmed
  EXPECT_EQ(store.getProject("rc-lpf")->updatedAt, kStart + 1000);

  store.touchProject("battery", "Pass");
  // Called without a status, touchProject still restamps updatedAt, as the led-blink checks below
  // show.
  store.touchProject("led-blink");
  EXPECT_EQ(store.getProject("battery")->status, "Pass");
  EXPECT_EQ(store.getProject("led-blink")->status, "Pass");
  EXPECT_EQ(store.getProject("led-blink")->updatedAt, kStart + 1000);

  CircuitRecord circuit;
  circuit.boardId = "full-1660";
  circuit.wires.push_back(Wire{"wire_1", "A1", "A9", "red"});
  store.saveCircuit("dc-motor", circuit);
  // Saving copies the circuit, so clearing the caller's wires afterwards leaves the stored project
  // with its one wire.
  circuit.wires.clear();  // the store keeps its own copy
  EXPECT_EQ(store.getProject("dc-motor")->circuit.wires.size(), 1u);

  // state() returns a pointer-like snapshot. Equality after the calls on the unknown id "nope"
  // shows the store made no new state: each of those calls is ignored.
  auto before = store.state();
  store.renameProject("nope", "x");
  store.touchProject("nope");
  store.saveCircuit("nope", circuit);
  EXPECT_EQ(store.state(), before);  // same snapshot: nothing changed
  EXPECT_EQ(store.getProject("nope"), std::nullopt);
}

// Deleting a project also drops its runs and feed entries, and clears activeProjectId when it
// named that project. Counts traced: the samples hold 4 of each, the recorded run adds one to each
// (5), and removing battery's 2 leaves 3.
TEST_F(WorkspaceStoreTest, DeleteRemovesRunsAndFeedEntries) {
  WorkspaceStore store(&storage);
  store.setActiveProjectId("battery");
  store.recordSimRun({"battery", "Battery Charger Circuit", "Failed", "Overcurrent", {}});
  store.deleteProject("battery");
  EXPECT_EQ(projectNames(store),
            (std::vector<std::string>{"DC Motor Speed Control", "RC Low Pass Filter",
                                      "LED Blink Circuit"}));
  for (const auto& a : store.activity()) EXPECT_NE(a.projectId, "battery");
  for (const auto& r : store.simRuns()) EXPECT_NE(r.projectId, "battery");
  EXPECT_EQ(store.activity().size(), 3u);
  EXPECT_EQ(store.simRuns().size(), 3u);
  EXPECT_EQ(store.activeProjectId(), std::nullopt);

  // Once every project is deleted, the empty list is written.
  for (const auto id : {"dc-motor", "rc-lpf", "led-blink"}) store.deleteProject(id);
  EXPECT_TRUE(store.projects().empty());
  // Reopening reads that empty list as it is rather than refilling the samples.
  WorkspaceStore reopened(&storage);  // the samples do not come back
  EXPECT_TRUE(reopened.projects().empty());
}

// Each recorded run goes to the front of simRuns and adds a feed entry. The entry takes its title
// from the run's projectName and its time from the run. Its desc is the notes for a Warning that
// has them, but a Failed run keeps the standard text. ok is true only for Pass. The project takes
// the run's status, and its updatedAt comes from the clock (kStart+5000), not from the run time.
TEST_F(WorkspaceStoreTest, RecordedRunsFeedTheActivityAndTheProject) {
  struct Case {
    const char* status;
    std::optional<std::string> notes;
    const char* desc;
    bool ok;
  };
  const Case cases[] = {
      {"Pass", std::nullopt, "Simulation passed", true},
      {"Warning", "Supply near its limit", "Supply near its limit", false},
      {"Warning", std::nullopt, "Simulation warning", false},
      {"Failed", "Short circuit", "Simulation failed", false},
  };
  WorkspaceStore store(&storage);
  for (const auto& c : cases) {
    fixClock(kStart + 5000);
    store.recordSimRun({"rc-lpf", "Renamed filter", c.status, c.notes, kStart - 10});
    SCOPED_TRACE(c.status);
    const SimRun& run = store.simRuns()[0];
    EXPECT_EQ(run.id.rfind("run_", 0), 0u);
    EXPECT_EQ(run.time, kStart - 10);
    EXPECT_EQ(run.notes, c.notes);
    const ActivityEntry& entry = store.activity()[0];
    EXPECT_EQ(entry.desc, c.desc);
    EXPECT_EQ(entry.ok, c.ok);
    EXPECT_EQ(entry.title, "Renamed filter");
    EXPECT_EQ(entry.time, kStart - 10);
    EXPECT_EQ(store.getProject("rc-lpf")->status, c.status);
    EXPECT_EQ(store.getProject("rc-lpf")->updatedAt, kStart + 5000);
  }
  // A run of an unknown project is still recorded.
  store.recordSimRun({"gone", "Gone", "Pass", std::nullopt, std::nullopt});
  // With no time given, the run is stamped with the current clock, kStart+5000.
  EXPECT_EQ(store.simRuns()[0].projectId, "gone");
  EXPECT_EQ(store.simRuns()[0].time, kStart + 5000);
}

// Runs keep the newest 100 and the feed the newest 50. After 120 runs timed 0 to 119, the front is
// 119 and the back is 120−100 = 20.
TEST_F(WorkspaceStoreTest, FeedAndRunsAreCapped) {
  WorkspaceStore store(&storage);
  for (int i = 0; i < 120; ++i)
    store.recordSimRun({"dc-motor", "DC Motor Speed Control", "Pass", std::nullopt, i});
  ASSERT_EQ(store.simRuns().size(), 100u);
  EXPECT_EQ(store.simRuns().front().time, 119);
  EXPECT_EQ(store.simRuns().back().time, 20);
  EXPECT_EQ(store.activity().size(), 50u);

  // Created and imported projects add to the feed without trimming it; the next entry trims.
  store.createProject("One more");
  EXPECT_EQ(store.activity().size(), 51u);
  // addActivity with no time takes the clock time and an "act_" id. As the first entry added
  // through that path, it brings the feed back down to 50.
  store.addActivity({"dc-motor", "DC Motor Speed Control", "Opened", false, std::nullopt});
  EXPECT_EQ(store.activity().size(), 50u);
  EXPECT_EQ(store.activity()[0].desc, "Opened");
  EXPECT_EQ(store.activity()[0].time, kStart);
  EXPECT_EQ(store.activity()[0].id.rfind("act_", 0), 0u);
}

// importCircuit parses a circuit file into a new Draft project at the front of the list, makes it
// active and adds a feed entry.
TEST_F(WorkspaceStoreTest, ImportAndExport) {
  WorkspaceStore store(&storage);
  const std::string bare = R"({"boardId":"full-1660","parts":[],"wires":[]})";
  auto blink = store.importCircuit(bare, "blink");
  ASSERT_TRUE(blink);
  EXPECT_EQ(blink->name, "blink");
  EXPECT_EQ(blink->circuit.boardId, "full-1660");
  EXPECT_EQ(blink->status, "Draft");
  EXPECT_EQ(blink->description, "Imported circuit file.");
  EXPECT_EQ(store.activeProjectId(), blink->id);
  EXPECT_EQ(store.activity()[0].desc, "Circuit imported from file");

  // A file without boardId gets the "standard-830" board.
  EXPECT_EQ(store.importCircuit(R"({"psuVoltage": 9})", "bare")->circuit.boardId, "standard-830");
  // Without a name the project becomes "Imported N", with N one more than the projects present: 4
  // samples plus two imports gives 7.
  EXPECT_EQ(store.importCircuit("{}")->name, "Imported 7");

  // An export read back keeps its circuit and takes the file's name without a given one.
  auto exported = store.exportProject("dc-motor");
  ASSERT_TRUE(exported);
  auto copy = store.importCircuit(*exported, std::nullopt);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->name, "DC Motor Speed Control");
  EXPECT_EQ(copy->circuit, store.getProject("dc-motor")->circuit);
  EXPECT_NE(copy->id, "dc-motor");

  // Input that does not parse yields an empty result and changes neither the snapshot nor the
  // stored text.
  auto before = store.state();
  const std::string written = storedText();
  EXPECT_FALSE(store.importCircuit("not json at all", "broken"));
  EXPECT_EQ(store.state(), before);
  EXPECT_EQ(storedText(), written);
  EXPECT_FALSE(store.exportProject("nope"));
}

// Subscribers run once per action that really changes state. Setters that change nothing neither
// notify nor write.
TEST_F(WorkspaceStoreTest, NotifiesOncePerRealChange) {
  WorkspaceStore store(&storage);
  int calls = 0;
  auto subscription = store.subscribe([&] { ++calls; });
  store.setDarkMode(true);  // already on
  store.setActiveProjectId(std::nullopt);
  store.deleteProject("nope");
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(storedText(), "");

  // One run updates three parts of the state but triggers one notification.
  store.recordSimRun({"dc-motor", "DC Motor Speed Control", "Failed", std::nullopt, {}});
  EXPECT_EQ(calls, 1);  // run, feed entry and project status in one step
  store.toggleDarkMode();
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(store.darkMode());

  // A snapshot taken before stays as it was.
  auto snapshot = store.state();
  store.setActiveProjectId("rc-lpf");
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(snapshot->activeProjectId, std::nullopt);

  // Resetting the handle, or letting it leave scope, stops the calls. Traced: 3 before the reset;
  // the toggle after it adds none; the scoped subscriber sees one toggle, giving 4; the toggle
  // after its scope adds none.
  subscription.reset();
  store.toggleDarkMode();
  EXPECT_EQ(calls, 3);
  {
    auto scoped = store.subscribe([&] { ++calls; });
    store.toggleDarkMode();
  }
  store.toggleDarkMode();
  EXPECT_EQ(calls, 4);
}

TEST_F(WorkspaceStoreTest, SubscriptionOutlivingTheStoreIsHarmless) {
  // The handle can be default-built and assigned later. The store is destroyed before the handle
  // is reset, and the test passes if that reset completes.
  Subscription subscription;
  {
    WorkspaceStore store;
    subscription = store.subscribe([] {});
  }
  subscription.reset();
}

// Every change is written at once, so a second store on the same storage sees it.
TEST_F(WorkspaceStoreTest, PersistsEveryChangeAndReadsItBack) {
  {
    WorkspaceStore store(&storage);
    store.setDarkMode(false);
    store.createProject("Kept");
    store.recordSimRun({"rc-lpf", "RC Low Pass Filter", "Warning", "Hot", std::nullopt});
  }
  // Moving the clock 10 hours before reopening shows that stored times are read back rather than
  // recomputed.
  fixClock(kStart + 10 * kHour);
  WorkspaceStore reopened(&storage);
  EXPECT_FALSE(reopened.darkMode());
  EXPECT_EQ(reopened.projects().size(), 5u);
  EXPECT_EQ(reopened.projects()[0].name, "Kept");
  EXPECT_EQ(reopened.projects()[1].updatedAt, kStart - 2 * kHour);  // stored, not re-timed
  EXPECT_EQ(reopened.simRuns()[0].notes, "Hot");
  EXPECT_EQ(reopened.activeProjectId(), std::nullopt);  // not persisted

  // The stored text is a versioned wrapper whose state holds exactly these four members in this
  // order. activeProjectId is not among them.
  auto json = Json::parse(storedText());
  EXPECT_EQ(json["version"], 4);
  std::vector<std::string> members;
  for (const auto& [key, value] : json["state"].items()) members.push_back(key);
  EXPECT_THAT(members, ::testing::ElementsAre("projects", "activity", "simRuns", "darkMode"));
}

// One malformed record costs that record, never the rest of the stored workspace.
TEST_F(WorkspaceStoreTest, StoredValuesAreReadMemberByMember) {
  using Outcome = WorkspaceReading::Outcome;
  // Well-formed records used as building blocks for the cases below.
  const std::string project =
      R"({"id":"p1","name":"Mine","status":"Pass","description":"d","updatedAt":5,)"
      R"("createdAt":1,"circuit":{"boardId":"full-1660","psuVoltage":9,"parts":[],"wires":[]}})";
  const std::string entry =
      R"({"id":"a1","projectId":"p1","title":"Mine","desc":"Saved","time":7,"ok":true})";
  const std::string run =
      R"({"id":"r1","projectId":"p1","projectName":"Mine","status":"Pass","time":9})";
  // Wraps state members as {"state":{...},"version":4}. Passing an empty tail drops the version
  // member.
  auto value = [](const std::string& state, const std::string& tail = R"(,"version":4)") {
    return R"({"state":{)" + state + "}" + tail + "}";
  };
  // Fills all four state members, so nothing falls back to the samples.
  auto lists = [&](const std::string& projects, const std::string& activity,
                   const std::string& runs) {
    return value(R"("projects":[)" + projects + R"(],"activity":[)" + activity +
                 R"(],"simRuns":[)" + runs + R"(],"darkMode":false)");
  };
  struct Case {
    const char* what;
    std::string text;
    Outcome outcome;
    std::size_t leftOut, projects, activity, runs;
    bool darkMode;
  };
  // Complete means everything was read. Partial means some records or members were dropped and
  // counted in leftOut; anything missing or dropped keeps the fallback's value (4 samples, dark
  // mode on). Unreadable means a bad version, state or parse, and yields the whole fallback.
  // Example: 3 and null among projects, [] in activity and "r" in runs give leftOut 4, each list
  // keeping its one good record. A wrong-typed darkMode counts 1 and stays true.
  const Case cases[] = {
      {"all well-formed", lists(project, entry, run), Outcome::Complete, 0, 1, 1, 1, false},
      {"no version: read as 4", value(R"("projects":[)" + project + "]", ""), Outcome::Complete,
       0, 1, 4, 4, true},
      {"an activity entry without ok",
       lists(project, entry + R"(,{"id":"a2","projectId":"p1","title":"t","desc":"d","time":1})",
             run),
       Outcome::Partial, 1, 1, 1, 1, false},
      {"a run with a wrong-typed field",
       lists(project, entry,
             run + R"(,{"id":"r2","projectId":"p1","projectName":"M","status":"Pass",)"
                   R"("time":"today"})"),
       Outcome::Partial, 1, 1, 1, 1, false},
      {"a run with notes of the wrong type",
       lists(project, entry, R"({"id":"r","projectId":"p","projectName":"p","status":"Warning",)"
                             R"("time":1,"notes":5})"),
       Outcome::Partial, 1, 1, 1, 0, false},
      {"a project without a name", lists(R"({"id":"x","status":"Draft"},)" + project, entry, run),
       Outcome::Partial, 1, 1, 1, 1, false},
      {"records that are not objects", lists("3,null," + project, "[]," + entry, R"("r",)" + run),
       Outcome::Partial, 4, 1, 1, 1, false},
      {"a time beyond any date",
       lists(project, entry, R"({"id":"r","projectId":"p","projectName":"p","status":"Pass",)"
                             R"("time":1e300})"),
       Outcome::Partial, 1, 1, 1, 0, false},
      {"darkMode of the wrong type", value(R"("darkMode":"no","projects":[)" + project + "]"),
       Outcome::Partial, 1, 1, 4, 4, true},
      {"projects that are not a list", value(R"("projects":{},"darkMode":false)"),
       Outcome::Partial, 1, 4, 4, 4, false},
      {"another version", value(R"("projects":[])", R"(,"version":3)"), Outcome::Unreadable, 0, 4,
       4, 4, true},
      {"a version that is text", value(R"("projects":[])", R"(,"version":"4")"),
       Outcome::Unreadable, 0, 4, 4, 4, true},
      {"no state", R"({"version":4})", Outcome::Unreadable, 0, 4, 4, 4, true},
      {"a state that is a list", R"({"state":[],"version":4})", Outcome::Unreadable, 0, 4, 4, 4,
       true},
      {"cut short", R"({"state":)", Outcome::Unreadable, 0, 4, 4, 4, true},
      {"nested far too deep", std::string(200, '[') + std::string(200, ']'), Outcome::Unreadable,
       0, 4, 4, 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each reading starts from the sample workspace at kStart, which is what unreadable or missing
    // members fall back to.
    const WorkspaceReading reading = readPersistedWorkspace(c.text, initialWorkspace(kStart));
    EXPECT_EQ(reading.outcome, c.outcome);
    EXPECT_EQ(reading.leftOut, c.leftOut);
    EXPECT_EQ(reading.state.projects.size(), c.projects);
    EXPECT_EQ(reading.state.activity.size(), c.activity);
    EXPECT_EQ(reading.state.simRuns.size(), c.runs);
    EXPECT_EQ(reading.state.darkMode, c.darkMode);
    // A reason is given exactly when the outcome is Unreadable.
    EXPECT_EQ(reading.reason.empty(), c.outcome != Outcome::Unreadable);
    // Whenever one project survives it is the well-formed one, with its board id and supply
    // voltage intact.
    if (c.projects == 1) {
      const Project& mine = reading.state.projects[0];
      EXPECT_EQ(mine.name, "Mine");
      EXPECT_EQ(mine.circuit.boardId, "full-1660");
      EXPECT_EQ(mine.circuit.psuVoltage, 9.0);
    }
  }
}

// A bad circuit costs only the circuit: the project keeps its name and status on an empty board.
TEST_F(WorkspaceStoreTest, AProjectWithAMalformedCircuitKeepsItsNameOnAnEmptyBoard) {
  const std::string text =
      R"({"state":{"projects":[)"
      R"({"id":"p1","name":"Bench","status":"Pass","updatedAt":5,"createdAt":1,)"
      R"("circuit":{"boardId":"full-1660","parts":[{"kind":"led"}],"wires":[]}},)"
      R"({"id":"p2","name":"Loose","status":"Draft","updatedAt":5,"createdAt":1,)"
      R"("circuit":"gone"},)"
      R"({"id":"p3","name":"Bare","status":"Draft","updatedAt":5,"createdAt":1}]},"version":4})";
  // Bench has a part lacking fields, so the part is dropped but its board id stays. Loose has a
  // circuit that is not an object, and Bare has no circuit, so both get a default CircuitRecord.
  const WorkspaceReading reading = readPersistedWorkspace(text, initialWorkspace(kStart));
  EXPECT_EQ(reading.outcome, WorkspaceReading::Outcome::Partial);
  // Three records are counted as left out across these three projects.
  EXPECT_EQ(reading.leftOut, 3u);
  ASSERT_EQ(reading.state.projects.size(), 3u);
  CircuitRecord emptyFull;
  emptyFull.boardId = "full-1660";
  EXPECT_EQ(reading.state.projects[0].name, "Bench");
  EXPECT_EQ(reading.state.projects[0].status, "Pass");
  EXPECT_EQ(reading.state.projects[0].circuit, emptyFull);
  EXPECT_EQ(reading.state.projects[1].circuit, CircuitRecord{});
  EXPECT_EQ(reading.state.projects[2].circuit, CircuitRecord{});
}

// Whatever could not be read in full is kept, exactly, before the first write replaces it;
// when it cannot be kept, nothing is written at all.
TEST_F(WorkspaceStoreTest, WhatCouldNotBeReadIsKeptBeforeTheFirstWrite) {
  // The optional keeper receives the raw stored text when the read was Partial or Unreadable. It
  // returns where the copy was kept, or nullopt if keeping failed. A Complete read never calls it.
  const std::string partial =
      R"({"state":{"activity":[{"id":"a"}],"darkMode":false},"version":4})";
  const std::string unreadable = R"({"state":{"darkMode":false},"version":3})";
  const std::string complete = R"({"state":{"darkMode":false},"version":4})";
  struct Case {
    const std::string* text;
    bool keeps;  // the keeper succeeds
    bool copied;
    bool written;
  };
  // When keeping fails, load().saving is false. The session still changes in memory, but nothing
  // is written, so the stored text stays as found.
  const Case cases[] = {
      {&partial, true, true, true},      {&unreadable, true, true, true},
      {&complete, true, false, true},    {&partial, false, true, false},
      {&unreadable, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(*c.text + (c.keeps ? " kept" : " not kept"));
    storage.set(kWorkspaceKey, *c.text);
    std::vector<std::string> copies;
    WorkspaceStore store(&storage, [&](std::string_view text) -> std::optional<std::string> {
      copies.emplace_back(text);
      if (!c.keeps) return std::nullopt;
      return "/data/workspace-unreadable-1.json";
    });
    EXPECT_EQ(copies.size(), c.copied ? 1u : 0u);
    if (c.copied) {
      EXPECT_EQ(copies[0], *c.text);
    }
    EXPECT_EQ(store.load().saving, c.written);
    // A notice exists exactly when a copy was attempted. When the copy was kept, it names the kept
    // file.
    const auto notice = workspaceLoadNotice(store.load());
    EXPECT_EQ(notice.has_value(), c.copied);
    if (notice && c.keeps) {
      EXPECT_THAT(*notice, ::testing::HasSubstr("workspace-unreadable-1"));
    }
    // The first change after loading is what replaces the stored text, when saving is on.
    store.createProject("After");
    EXPECT_EQ(storedText() != *c.text, c.written);
    EXPECT_EQ(store.projects()[0].name, "After");  // the session itself goes on
  }
  // Without a keeper an incompletely read value is never replaced.
  storage.set(kWorkspaceKey, partial);
  WorkspaceStore store(&storage);
  store.toggleDarkMode();
  EXPECT_EQ(storedText(), partial);
}

// The reader refuses values over the size limit, so no action may write one: it is refused,
// nothing changes, and the refusal is announced.
TEST_F(WorkspaceStoreTest, ActionsThatWouldOutgrowTheStoredSizeAreRefused) {
  // Text over kMaxStoredWorkspaceBytes reads as Unreadable. So any action whose written workspace
  // would pass the limit is refused: lastActionRefused turns true, refusal subscribers run, and
  // neither state nor stored text changes.
  const WorkspaceReading oversized = readPersistedWorkspace(
      std::string(kMaxStoredWorkspaceBytes + 1, ' '), initialWorkspace(kStart));
  EXPECT_EQ(oversized.outcome, WorkspaceReading::Outcome::Unreadable);

  WorkspaceStore store(&storage);
  int refusals = 0;
  auto subscription = store.subscribeRefusals([&] { ++refusals; });
  // A circuit whose label fills the stored workspace to just under the limit.
  auto circuitWithLabel = [](std::size_t bytes) {
    CircuitRecord circuit;
    Part part;
    part.id = "r_1";
    part.kind = "resistor";
    part.props.set("label", std::string(bytes, 'x'));
    circuit.parts.push_back(part);
    return circuit;
  };
  // This fills the stored workspace to about 3 MiB (3<<20 bytes) under the limit.
  store.saveCircuit("dc-motor", circuitWithLabel(kMaxStoredWorkspaceBytes - (3 << 20)));
  ASSERT_FALSE(store.lastActionRefused());
  const auto before = store.state();
  const std::string written = storedText();

  // A further 4 MiB label would take the workspace past the limit, so the save is refused.
  store.saveCircuit("rc-lpf", circuitWithLabel(4 << 20));
  EXPECT_TRUE(store.lastActionRefused());
  EXPECT_EQ(refusals, 1);
  EXPECT_EQ(store.state(), before);
  EXPECT_EQ(storedText(), written);

  const std::string file = R"({"parts":[{"id":"r","kind":"resistor","props":{"label":")" +
                           std::string(4 << 20, 'y') + R"("}}],"wires":[]})";
  // An import that would pass the limit is refused the same way and returns an empty result.
  EXPECT_FALSE(store.importCircuit(file, "big"));
  EXPECT_TRUE(store.lastActionRefused());
  EXPECT_EQ(refusals, 2);
  EXPECT_EQ(store.state(), before);
  EXPECT_EQ(storedText(), written);

  store.deleteProject("dc-motor");  // making room always works
  EXPECT_FALSE(store.lastActionRefused());
  // After dc-motor and its 3 MiB-short label are gone, the same 4 MiB import fits, and the
  // reopened store reads it as Complete.
  EXPECT_TRUE(store.importCircuit(file, "big"));
  WorkspaceStore reopened(&storage);
  EXPECT_EQ(reopened.load().outcome, WorkspaceReading::Outcome::Complete);
  EXPECT_EQ(reopened.projects()[0].name, "big");
}

}  // namespace
}  // namespace vw
