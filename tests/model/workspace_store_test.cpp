// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/workspace_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/clock.h"

namespace vw {
namespace {

constexpr std::int64_t kStart = 1'750'000'000'000;
constexpr std::int64_t kHour = 3'600'000;

class WorkspaceStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { fixClock(kStart); }
  void TearDown() override { releaseClock(); }

  std::string storedText() { return storage.get(kWorkspaceKey).value_or(""); }

  MemoryKeyValueStore storage;
};

std::vector<std::string> projectNames(const WorkspaceStore& store) {
  std::vector<std::string> names;
  for (const auto& p : store.projects()) names.push_back(p.name);
  return names;
}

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

TEST_F(WorkspaceStoreTest, CreateProjectNamesAndPlacesIt) {
  WorkspaceStore store(&storage);
  for (int i = 0; i < 4; ++i) store.createProject("  Extra " + std::to_string(i) + "\t");
  EXPECT_EQ(store.projects()[0].name, "Extra 3");

  Project created = store.createProject("  ");
  EXPECT_EQ(created.name, "Untitled Project 9");
  EXPECT_EQ(created.status, "Draft");
  EXPECT_EQ(created.description, "New empty breadboard — place your own components.");
  EXPECT_EQ(created.circuit, CircuitRecord{});
  EXPECT_FALSE(created.circuit.psuPositive);
  EXPECT_EQ(created.updatedAt, kStart);
  EXPECT_EQ(created.id.rfind("proj_", 0), 0u);
  EXPECT_EQ(store.projects()[0], created);
  EXPECT_EQ(store.activeProjectId(), created.id);
  EXPECT_EQ(store.activity()[0].desc, "Project created (empty board)");
  EXPECT_EQ(store.activity()[0].title, "Untitled Project 9");
  EXPECT_EQ(store.createProject().name, "Untitled Project 10");
}

TEST_F(WorkspaceStoreTest, EditingActionsOnProjects) {
  WorkspaceStore store(&storage);
  fixClock(kStart + 1000);
  store.renameProject("rc-lpf", "  Filter ");
  EXPECT_EQ(store.getProject("rc-lpf")->name, "  Filter ");  // untrimmed
  EXPECT_EQ(store.getProject("rc-lpf")->updatedAt, kStart + 1000);

  store.touchProject("battery", "Pass");
  store.touchProject("led-blink");
  EXPECT_EQ(store.getProject("battery")->status, "Pass");
  EXPECT_EQ(store.getProject("led-blink")->status, "Pass");
  EXPECT_EQ(store.getProject("led-blink")->updatedAt, kStart + 1000);

  CircuitRecord circuit;
  circuit.boardId = "full-1660";
  circuit.wires.push_back(Wire{"wire_1", "A1", "A9", "red"});
  store.saveCircuit("dc-motor", circuit);
  circuit.wires.clear();  // the store keeps its own copy
  EXPECT_EQ(store.getProject("dc-motor")->circuit.wires.size(), 1u);

  auto before = store.state();
  store.renameProject("nope", "x");
  store.touchProject("nope");
  store.saveCircuit("nope", circuit);
  EXPECT_EQ(store.state(), before);  // same snapshot: nothing changed
  EXPECT_EQ(store.getProject("nope"), std::nullopt);
}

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

  for (const auto id : {"dc-motor", "rc-lpf", "led-blink"}) store.deleteProject(id);
  EXPECT_TRUE(store.projects().empty());
  WorkspaceStore reopened(&storage);  // the samples do not come back
  EXPECT_TRUE(reopened.projects().empty());
}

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
  EXPECT_EQ(store.simRuns()[0].projectId, "gone");
  EXPECT_EQ(store.simRuns()[0].time, kStart + 5000);
}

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
  store.addActivity({"dc-motor", "DC Motor Speed Control", "Opened", false, std::nullopt});
  EXPECT_EQ(store.activity().size(), 50u);
  EXPECT_EQ(store.activity()[0].desc, "Opened");
  EXPECT_EQ(store.activity()[0].time, kStart);
  EXPECT_EQ(store.activity()[0].id.rfind("act_", 0), 0u);
}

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

  EXPECT_EQ(store.importCircuit(R"({"psuVoltage": 9})", "bare")->circuit.boardId, "standard-830");
  EXPECT_EQ(store.importCircuit("{}")->name, "Imported 7");

  // An export read back keeps its circuit and takes the file's name without a given one.
  auto exported = store.exportProject("dc-motor");
  ASSERT_TRUE(exported);
  auto copy = store.importCircuit(*exported, std::nullopt);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->name, "DC Motor Speed Control");
  EXPECT_EQ(copy->circuit, store.getProject("dc-motor")->circuit);
  EXPECT_NE(copy->id, "dc-motor");

  auto before = store.state();
  const std::string written = storedText();
  EXPECT_FALSE(store.importCircuit("not json at all", "broken"));
  EXPECT_EQ(store.state(), before);
  EXPECT_EQ(storedText(), written);
  EXPECT_FALSE(store.exportProject("nope"));
}

TEST_F(WorkspaceStoreTest, NotifiesOncePerRealChange) {
  WorkspaceStore store(&storage);
  int calls = 0;
  auto subscription = store.subscribe([&] { ++calls; });
  store.setDarkMode(true);  // already on
  store.setActiveProjectId(std::nullopt);
  store.deleteProject("nope");
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(storedText(), "");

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
  Subscription subscription;
  {
    WorkspaceStore store;
    subscription = store.subscribe([] {});
  }
  subscription.reset();
}

TEST_F(WorkspaceStoreTest, PersistsEveryChangeAndReadsItBack) {
  {
    WorkspaceStore store(&storage);
    store.setDarkMode(false);
    store.createProject("Kept");
    store.recordSimRun({"rc-lpf", "RC Low Pass Filter", "Warning", "Hot", std::nullopt});
  }
  fixClock(kStart + 10 * kHour);
  WorkspaceStore reopened(&storage);
  EXPECT_FALSE(reopened.darkMode());
  EXPECT_EQ(reopened.projects().size(), 5u);
  EXPECT_EQ(reopened.projects()[0].name, "Kept");
  EXPECT_EQ(reopened.projects()[1].updatedAt, kStart - 2 * kHour);  // stored, not re-timed
  EXPECT_EQ(reopened.simRuns()[0].notes, "Hot");
  EXPECT_EQ(reopened.activeProjectId(), std::nullopt);  // not persisted

  auto json = Json::parse(storedText());
  EXPECT_EQ(json["version"], 4);
  std::vector<std::string> members;
  for (const auto& [key, value] : json["state"].items()) members.push_back(key);
  EXPECT_THAT(members, ::testing::ElementsAre("projects", "activity", "simRuns", "darkMode"));
}

TEST_F(WorkspaceStoreTest, UnusableStoredValuesLeaveTheSamples) {
  const std::string valid = R"({"state":{"darkMode":false,"projects":[]},"version":4})";
  const char* unusable[] = {
      R"({"state":{"darkMode":false,"projects":[]},"version":3})",
      R"({"state":{"darkMode":false,"projects":[]}})",
      R"({"state":{"darkMode":"no"},"version":4})",
      R"({"state":{"projects":{}},"version":4})",
      R"({"state":{"projects":[{"id":"x","name":"x","status":"Draft"}]},"version":4})",
      R"({"state":{"simRuns":[{"id":"r","projectId":"p","projectName":"p","status":"Pass",)"
      R"("time":1e300}]},"version":4})",
      R"({"state":{"activity":[{"id":"a","projectId":"p","title":"t","desc":"d","time":1,)"
      R"("ok":1}]},"version":4})",
      R"({"state":[],"version":4})",
      "{\"state\":",
      "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]",
  };
  for (const char* text : unusable) {
    SCOPED_TRACE(text);
    storage.set(kWorkspaceKey, text);
    WorkspaceStore store(&storage);
    EXPECT_EQ(store.projects().size(), 4u);
    EXPECT_TRUE(store.darkMode());
    store.setDarkMode(false);  // the first change replaces the unusable value
    EXPECT_EQ(Json::parse(storedText())["version"], 4);
  }
  // Members present replace the initial fields; absent ones keep them.
  storage.set(kWorkspaceKey, valid);
  WorkspaceStore store(&storage);
  EXPECT_TRUE(store.projects().empty());
  EXPECT_FALSE(store.darkMode());
  EXPECT_EQ(store.activity().size(), 4u);
}

}  // namespace
}  // namespace vw
