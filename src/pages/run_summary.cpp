// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/run_summary.h"

#include <cmath>
#include <ctime>

#include "model/project_file.h"

namespace vw {
namespace {

bool within(std::int64_t time, std::int64_t from, std::int64_t to) {
  // Half-open, so a time exactly at a month's start counts in that month and not in the one
  // before.
  return time >= from && time < to;
}

// (now − before) ÷ before in percent; none when there was nothing before.
std::optional<int> relativeChange(int now, int before) {
  if (before == 0) return std::nullopt;
  // E.g. 3 now against 2 before gives 50, 0 against 4 gives −100; the result is rounded to the
  // nearest whole percent.
  return static_cast<int>(std::lround(100.0 * (now - before) / before));
}

std::int64_t localMonthStart(int year, int month) {
  std::tm start{};
  // The year is passed on as localtime_r gave it, in years since 1900.
  start.tm_year = year;
  start.tm_mon = month;  // mktime carries months outside 0..11 into the year
  start.tm_mday = 1;
  // −1 lets mktime work out whether daylight saving applies at that month's start.
  start.tm_isdst = -1;
  // mktime gives seconds; the bounds are kept in milliseconds like the run and project times.
  return static_cast<std::int64_t>(std::mktime(&start)) * 1000;
}

}  // namespace

RunTally tallyRuns(const std::vector<SimRun>& runs) {
  RunTally tally;
  for (const SimRun& run : runs) {
    ++tally.total;
    // Statuses are matched exactly; a run of any other status counts only toward the total.
    if (run.status == "Pass") ++tally.pass;
    if (run.status == "Warning") ++tally.warn;
    if (run.status == "Failed") ++tally.fail;
  }
  return tally;
}

int percentOf(int count, int total) {
  // A total of 0 or 1 divides by 1, so an empty tally gives 0 for every count.
  const long long n = total > 1 ? total : 1;
  // floor(100·count/n + 1/2) in whole numbers
  return static_cast<int>((200LL * count + n) / (2 * n));
}

// Runs with a time after now give a negative age and are counted with the week; a run exactly
// seven days old is still inside.
WeeklySummary weeklySummary(const std::vector<SimRun>& runs, std::int64_t now) {
  std::vector<SimRun> week;
  for (const SimRun& run : runs)
    if (now - run.time <= kWeekMs) week.push_back(run);
  WeeklySummary summary;
  // With no run in the week, every stored run is tallied instead, so the ring is never empty while
  // runs exist.
  summary.counted = tallyRuns(week.empty() ? runs : week);
  const int n = summary.counted.total;
  // Each share is rounded on its own, so the three can add up to 99 or 101, e.g. one run of each
  // status gives 33 + 33 + 33.
  summary.passPct = percentOf(summary.counted.pass, n);
  summary.warnPct = percentOf(summary.counted.warn, n);
  summary.failPct = percentOf(summary.counted.fail, n);
  return summary;
}

MonthBounds localMonthBounds(std::int64_t now) {
  const std::time_t seconds = static_cast<std::time_t>(now / 1000);
  std::tm local{};
  // If the time can't be converted, all three bounds are 0.
  if (localtime_r(&seconds, &local) == nullptr) return {};
  // In January, tm_mon − 1 is −1, which mktime carries into December of the year before.
  return {localMonthStart(local.tm_year, local.tm_mon - 1),
          localMonthStart(local.tm_year, local.tm_mon),
          localMonthStart(local.tm_year, local.tm_mon + 1)};
}

MonthChanges monthChanges(const WorkspaceState& state, const MonthBounds& bounds) {
  int projectsThis = 0;
  int projectsLast = 0;
  for (const Project& project : state.projects) {
    // The bool from within adds 0 or 1.
    projectsThis += within(project.createdAt, bounds.thisMonthStart, bounds.nextMonthStart);
    projectsLast += within(project.createdAt, bounds.lastMonthStart, bounds.thisMonthStart);
  }
  std::vector<SimRun> runsThis;
  std::vector<SimRun> runsLast;
  for (const SimRun& run : state.simRuns) {
    if (within(run.time, bounds.thisMonthStart, bounds.nextMonthStart)) runsThis.push_back(run);
    if (within(run.time, bounds.lastMonthStart, bounds.thisMonthStart)) runsLast.push_back(run);
  }
  MonthChanges changes;
  changes.projectsPct = relativeChange(projectsThis, projectsLast);
  changes.runsPct =
      relativeChange(static_cast<int>(runsThis.size()), static_cast<int>(runsLast.size()));
  // The change in success rate needs runs in both months; it is a difference in points, e.g. 80 −
  // 75 gives 5.
  if (!runsThis.empty() && !runsLast.empty())
    changes.successRatePoints = runStatistics(runsThis).rate - runStatistics(runsLast).rate;
  return changes;
}

RunStatistics runStatistics(const std::vector<SimRun>& runs) {
  RunStatistics stats;
  stats.tally = tallyRuns(runs);
  stats.rate = percentOf(stats.tally.pass, stats.tally.total);
  return stats;
}

Json workspaceReport(std::size_t projectCount, const std::vector<SimRun>& runs,
                     std::int64_t generatedAtMs) {
  const RunStatistics stats = runStatistics(runs);
  Json simulations = Json::object();
  simulations["total"] = stats.tally.total;
  simulations["pass"] = stats.tally.pass;
  simulations["warn"] = stats.tally.warn;
  simulations["fail"] = stats.tally.fail;
  simulations["rate"] = stats.rate;

  Json recent = Json::array();
  // The first kReportRecentRuns runs in the order given are listed.
  for (std::size_t i = 0; i < runs.size() && i < kReportRecentRuns; ++i) {
    Json entry = Json::object();
    entry["project"] = runs[i].projectName;
    entry["status"] = runs[i].status;
    entry["when"] = isoUtcText(runs[i].time);
    // The notes key is written only when the run has notes.
    if (runs[i].notes) entry["notes"] = *runs[i].notes;
    recent.push_back(std::move(entry));
  }

  Json report = Json::object();
  report["generatedAt"] = isoUtcText(generatedAtMs);
  report["projects"] = projectCount;
  report["simulations"] = std::move(simulations);
  report["recentRuns"] = std::move(recent);
  return report;
}

std::string workspaceReportText(const Json& report) {
  // Two-space indent without escaping non-ASCII, and invalid UTF-8 is replaced instead of making
  // dump throw.
  return report.dump(2, ' ', false, Json::error_handler_t::replace);
}

std::string workspaceReportFileName(std::int64_t ms) {
  // The timestamp in milliseconds keeps each download's name distinct.
  return "voltwright-report-" + std::to_string(ms) + ".json";
}

}  // namespace vw
