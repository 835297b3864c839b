// SPDX-License-Identifier: GPL-3.0-or-later
// check FILE|-: what "Run Simulation" does with a project: run, judge, report.

#include "cli/commands.h"
#include "editor/editor_store.h"
#include "editor/results_report.h"
#include "model/clock.h"
#include "sim/verdict.h"

namespace vw::cli {

namespace {

std::optional<std::string> textMember(const Json& json, const char* key) {
  auto it = json.find(key);
  if (it == json.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace

int checkCommand(const Args& args) {
  if (args.size() != 1) throw UsageError{};
  const Json input = readJsonInput(args[0]);
  if (!input.is_object()) throw CommandError{"the input is neither a project file nor a circuit"};

  // A project file carries its circuit beside the project's id, name and status.
  const bool isProject = input.contains("circuit");
  auto parsed = circuitFromJson(isProject ? input["circuit"] : input);
  if (auto* error = std::get_if<JsonError>(&parsed)) throw CommandError{error->message};
  ReportSubject subject;
  if (isProject) {
    subject.projectId = textMember(input, "id");
    subject.projectName = textMember(input, "name");
    subject.storedStatus = textMember(input, "status").value_or("");
  }

  EditorStore store;
  store.loadCircuit(std::get<CircuitRecord>(parsed));
  store.runNow();
  const auto state = store.state();
  const RunVerdict verdict =
      runVerdict(*state->sim, {state->psuPositive, state->psuNegative}, state->parts.size());
  printJson(Json{{"status", verdict.status},
                 {"notes", verdict.notes ? Json(*verdict.notes) : Json()},
                 {"report", resultsReport(*state, subject, nowMs())}});
  return 0;
}

}  // namespace vw::cli
