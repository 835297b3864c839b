// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/results_report.h"

#include "model/project_file.h"
#include "sim/simulation_json.h"
#include "sim/verdict.h"

namespace vw {

namespace {

// A missing clip is written as JSON null rather than an empty string.
Json holeOrNull(const std::optional<std::string>& hole) { return hole ? Json(*hole) : Json(); }

}  // namespace

std::string resultsTitle(const ReportSubject& subject) {
  if (subject.projectName) return *subject.projectName;
  // A name wins even when empty; only a missing or empty id falls back to the fixed title.
  if (!subject.projectId || subject.projectId->empty()) return "Simulation Results";
  std::string title;
  bool wordStart = true;
  // Hyphens become spaces and only ASCII lowercase letters after a space or at the start are
  // raised, e.g. "led-blink" gives "Led Blink".
  for (char c : *subject.projectId) {
    if (c == '-') c = ' ';
    if (wordStart && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    wordStart = c == ' ';
    title += c;
  }
  return title;
}

Json resultsReport(const EditorState& state, const ReportSubject& subject,
                   std::int64_t generatedAtMs) {
  // Requires that state.sim holds a result.
  const SimulationResult& result = *state.sim;
  const SupplyClips clips{state.psuPositive, state.psuNegative};
  // Of the converted maps only "leds", "motors" and "thyristors" are moved into the report.
  Json maps = toJson(result);
  Json report;
  report["projectId"] = subject.projectId.value_or("unknown");
  report["title"] = resultsTitle(subject);
  report["status"] = pageVerdict(result, clips, state.parts.size(), subject.storedStatus);
  report["powerOn"] = state.powerOn;
  report["psuVoltage"] = jsonNumber(state.psuVoltage);
  report["psuPositive"] = holeOrNull(state.psuPositive);
  report["psuNegative"] = holeOrNull(state.psuNegative);
  report["supplyCurrentA"] = jsonNumber(result.supplyCurrent);
  // Parts and wires are reported as counts, not lists.
  report["parts"] = state.parts.size();
  report["wires"] = state.wires.size();
  report["warnings"] = result.warnings;
  report["shortCircuit"] = result.shortCircuit;
  // The key is always present and always null here.
  report["error"] = nullptr;
  report["leds"] = std::move(maps["leds"]);
  report["motors"] = std::move(maps["motors"]);
  report["thyristors"] = std::move(maps["thyristors"]);
  report["generatedAt"] = isoUtcText(generatedAtMs);
  return report;
}

}  // namespace vw
