// SPDX-License-Identifier: GPL-3.0-or-later
// check FILE|-: what "Run Simulation" does with a project: run, judge, report.

#include "cli/commands.h"
#include "editor/editor_store.h"
#include "editor/results_report.h"
#include "model/clock.h"
#include "model/project_file.h"
#include "sim/verdict.h"

namespace vw::cli {

int checkCommand(const Args& args) {
  if (args.size() != 1) throw UsageError{};
  auto parsed = circuitInputFromJson(readJsonInput(args[0]));
  if (auto* error = std::get_if<JsonError>(&parsed)) throw CommandError{error->message};
  const CircuitInput& input = std::get<CircuitInput>(parsed);
  // A project file carries its circuit beside the project's id, name and status.
  ReportSubject subject;
  if (input.isProject) {
    subject.projectId = input.id;
    subject.projectName = input.name;
    subject.storedStatus = input.status.value_or("");
  }

  EditorStore store;
  store.loadCircuit(input.circuit);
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
