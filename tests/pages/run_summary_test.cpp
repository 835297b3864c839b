// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/run_summary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace vw {
namespace {

// kNow is a fixed instant in milliseconds since the epoch, so every weekly case gives the same
// answer whatever the real clock says.
constexpr std::int64_t kNow = 1'750'000'000'000;  // mid-June 2025
// Milliseconds in an hour (3600 s × 1000); kDay builds on it, so all run times below are in
// milliseconds.
constexpr std::int64_t kHour = 3'600'000;
constexpr std::int64_t kDay = 24 * kHour;

// Every run shares the id, project id and project name; only status, time and optional notes
// differ, which is all the summaries look at.
SimRun run(std::string status, std::int64_t time, std::optional<std::string> notes = {}) {
  return {"run_x", "p1", "Project", std::move(status), time, std::move(notes)};
}

// In the first case the run at exactly kNow − 7 days counts and the one a millisecond older does
// not, so the week includes its lower edge: 3 runs, 2/3 → 67 and 1/3 → 33. With nothing in the
// week the summary falls back to every run: 4 runs giving 50, 25, 25. No runs gives zeros, not a
// division by zero.
TEST(WeeklySummary, CountsTheWeekElseEveryRun) {
  struct Case {
    const char* name;
    std::vector<SimRun> runs;
    WeeklySummary expected;
  };
  const std::vector<Case> cases = {
      {"two passes and a warning this week",
       {run("Pass", kNow - kHour), run("Warning", kNow - 2 * kDay), run("Pass", kNow - 7 * kDay),
        run("Failed", kNow - 7 * kDay - 1)},
       {{3, 2, 1, 0}, 67, 33, 0}},
      {"only older runs",
       {run("Pass", kNow - 8 * kDay), run("Pass", kNow - 9 * kDay),
        run("Warning", kNow - 20 * kDay), run("Failed", kNow - 30 * kDay)},
       {{4, 2, 1, 1}, 50, 25, 25}},
      {"no runs", {}, {{0, 0, 0, 0}, 0, 0, 0}},
  };
  // The case name goes into the failure message, so a mismatch says which case broke.
  for (const Case& c : cases) EXPECT_EQ(weeklySummary(c.runs, kNow), c.expected) << c.name;
}

// 1 of 8 is 12.5 and 3 of 8 is 37.5, so halves round up; 0 of 0 returns 0 instead of dividing by
// zero.
TEST(WeeklySummary, PercentagesRoundHalvesUp) {
  EXPECT_EQ(percentOf(1, 8), 13);  // 12.5
  EXPECT_EQ(percentOf(3, 8), 38);  // 37.5
  EXPECT_EQ(percentOf(1, 3), 33);
  EXPECT_EQ(percentOf(0, 0), 0);
  EXPECT_EQ(percentOf(5, 5), 100);
}

// The bounds follow the local zone, so TZ is forced to UTC for fixed answers and then put back,
// because the process environment outlives this test.
TEST(MonthBounds, FollowTheLocalCalendarAcrossTheYear) {
  const char* saved = std::getenv("TZ");
  // Copied at once, since the pointer getenv returns may not survive the setenv below.
  const std::string previous = saved ? saved : "";
  setenv("TZ", "UTC", 1);
  // The C library rereads TZ only on tzset, so without it the new zone would be ignored.
  tzset();
  // A January instant makes the previous month fall in the year before, testing the year rollover.
  const MonthBounds january = localMonthBounds(1'736'942'400'000);  // 2025-01-15T12:00Z
  EXPECT_EQ(january.lastMonthStart, 1'733'011'200'000);             // 2024-12-01
  EXPECT_EQ(january.thisMonthStart, 1'735'689'600'000);             // 2025-01-01
  EXPECT_EQ(january.nextMonthStart, 1'738'368'000'000);             // 2025-02-01
  // TZ is unset when it was absent before, rather than set to an empty string.
  if (saved)
    setenv("TZ", previous.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

// Bounds are last, this and next month starts, so last month is [1000, 2000) and this month [2000,
// 3000). In the first case projects go 2 → 3 (+50), runs 2 → 2 (0) and the pass rate 50 → 100 (+50
// points); the second gives 4 → 1 (−75) and 100 → 0 (−100). A change is hidden when last month has
// nothing to compare with, and the rate is hidden when this month has no runs.
TEST(MonthChanges, CompareThisMonthWithLastAndHideWithoutABase) {
  const MonthBounds bounds{1000, 2000, 3000};
  auto project = [](std::int64_t created) {
    Project p;
    p.createdAt = created;
    return p;
  };
  struct Case {
    const char* name;
    std::vector<std::int64_t> created;
    std::vector<SimRun> runs;
    MonthChanges expected;
  };
  const std::vector<Case> cases = {
      {"growth everywhere",
       {2100, 2200, 2300, 1500, 1600, 500},
       {run("Pass", 2500), run("Pass", 2600), run("Warning", 1500), run("Pass", 1600)},
       {50, 0, 50}},
      {"fewer this month",
       {2100, 1100, 1200, 1300, 1400},
       {run("Failed", 2500), run("Pass", 1500)},
       {-75, 0, -100}},
      {"nothing last month", {2100, 2200}, {run("Pass", 2100), run("Pass", 500)}, {}},
      {"nothing this month", {1100}, {run("Pass", 1500)}, {-100, -100, std::nullopt}},
  };
  for (const Case& c : cases) {
    WorkspaceState state;
    // Only createdAt is set; the other project fields stay at their defaults.
    for (std::int64_t t : c.created) state.projects.push_back(project(t));
    state.simRuns = c.runs;
    EXPECT_EQ(monthChanges(state, bounds), c.expected) << c.name;
  }
}

// Runs are an hour apart, newest at kNow; every fifth (i = 0, 5, …, 20) is a warning with notes,
// giving 5 warnings, 20 passes and a rate of 80. Only the newest 20 are listed, so entry 0 is i =
// 0 with notes and entry 1 has no notes key at all.
TEST(WorkspaceReport, ListsStatisticsAndTheNewestTwentyRuns) {
  std::vector<SimRun> runs;
  for (int i = 0; i < 25; ++i)
    runs.push_back(
        run(i % 5 == 0 ? "Warning" : "Pass", kNow - i * kHour,
            i % 5 == 0 ? std::optional<std::string>("Voltage limit warning") : std::nullopt));
  const Json report = workspaceReport(4, runs, 1'738'324'800'000);

  std::vector<std::string> keys;
  // The expected key order is not alphabetical, so this proves the report keeps insertion order.
  for (const auto& [key, value] : report.items()) keys.push_back(key);
  EXPECT_EQ(keys,
            (std::vector<std::string>{"generatedAt", "projects", "simulations", "recentRuns"}));
  EXPECT_EQ(report["generatedAt"], "2025-01-31T12:00:00.000Z");
  EXPECT_EQ(report["projects"], 4);
  EXPECT_EQ(report["simulations"].dump(), R"({"total":25,"pass":20,"warn":5,"fail":0,"rate":80})");
  ASSERT_EQ(report["recentRuns"].size(), 20u);
  EXPECT_EQ(report["recentRuns"][0].dump(), R"({"project":"Project","status":"Warning","when":")" +
                                                isoUtcText(kNow) +
                                                R"(","notes":"Voltage limit warning"})");
  EXPECT_FALSE(report["recentRuns"][1].contains("notes"));

  // With no runs, the rate is 0 and recentRuns is an empty array rather than missing.
  const Json empty = workspaceReport(0, {}, kNow);
  EXPECT_EQ(empty["simulations"].dump(), R"({"total":0,"pass":0,"warn":0,"fail":0,"rate":0})");
  EXPECT_TRUE(empty["recentRuns"].empty());
  // The file name holds the raw millisecond count, sub-second digits included.
  EXPECT_EQ(workspaceReportFileName(1'738'324'800'123), "voltwright-report-1738324800123.json");
  // The text form is pretty-printed with two-space indentation and opens with generatedAt.
  EXPECT_EQ(workspaceReportText(empty).substr(0, 17), "{\n  \"generatedAt\"");
}

}  // namespace
}  // namespace vw
