// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The results report: what the results page's Logs tab shows and "Download Report" saves.

#include <cstdint>
#include <optional>
#include <string>

#include "editor/editor_state.h"
#include "model/circuit_json.h"

namespace vw {

// The project the report is about, as the results page knows it.
struct ReportSubject {
  std::optional<std::string> projectId;    // the route's project id
  std::optional<std::string> projectName;  // none when no such project exists
  std::string storedStatus;                // the project's recorded status
};

// The project's name; else the id with hyphens as spaces and every word capitalised; else
// "Simulation Results".
std::string resultsTitle(const ReportSubject& subject);

// The report object of the editor's present circuit and result, fields in report order.
Json resultsReport(const EditorState& state, const ReportSubject& subject,
                   std::int64_t generatedAtMs);

}  // namespace vw
