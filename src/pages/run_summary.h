// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the workspace's runs and projects add up to: the dashboard's weekly ring and its
// month-on-month changes, and the reports page's figures and summary report. Plain maths on
// the workspace records, free of widgets.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/circuit_json.h"
#include "model/workspace_store.h"

namespace vw {

inline constexpr std::int64_t kWeekMs = 604'800'000;
inline constexpr std::size_t kReportRecentRuns = 20;

struct RunTally {
  int total = 0;
  int pass = 0;
  int warn = 0;  // "Warning"
  int fail = 0;  // "Failed"
  friend bool operator==(const RunTally&, const RunTally&) = default;
};

RunTally tallyRuns(const std::vector<SimRun>& runs);

// 100 × count ÷ max(total, 1), rounded to the nearest whole number, halves upward.
int percentOf(int count, int total);

// The dashboard's ring: the runs of the last seven days, or every run when the week has none.
struct WeeklySummary {
  RunTally counted;
  int passPct = 0;  // also the success rate
  int warnPct = 0;
  int failPct = 0;
  friend bool operator==(const WeeklySummary&, const WeeklySummary&) = default;
};
WeeklySummary weeklySummary(const std::vector<SimRun>& runs, std::int64_t now);

// Starts of last month, this month and next month in local time, in ms since the epoch.
struct MonthBounds {
  std::int64_t lastMonthStart = 0;
  std::int64_t thisMonthStart = 0;
  std::int64_t nextMonthStart = 0;
};
MonthBounds localMonthBounds(std::int64_t now);

// This calendar month against last month; none where last month gives nothing to compare.
struct MonthChanges {
  std::optional<int> projectsPct;        // projects created, relative change in percent
  std::optional<int> runsPct;            // runs recorded, relative change in percent
  std::optional<int> successRatePoints;  // success rate, difference in percentage points
  friend bool operator==(const MonthChanges&, const MonthChanges&) = default;
};
MonthChanges monthChanges(const WorkspaceState& state, const MonthBounds& bounds);

// The reports page's statistics: the tally of every stored run and its success rate.
struct RunStatistics {
  RunTally tally;
  int rate = 0;
};
RunStatistics runStatistics(const std::vector<SimRun>& runs);

// The downloadable summary: generatedAt, projects, simulations, and the newest runs.
Json workspaceReport(std::size_t projectCount, const std::vector<SimRun>& runs,
                     std::int64_t generatedAtMs);
std::string workspaceReportText(const Json& report);  // two-space indent
std::string workspaceReportFileName(std::int64_t ms);

}  // namespace vw
