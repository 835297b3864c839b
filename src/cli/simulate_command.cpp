// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/commands.h"
#include "sim/simulate.h"
#include "sim/simulation_json.h"

namespace vw::cli {

// Accepts exactly one argument, a file or "-", and anything else is a usage error. A JSON parse
// failure becomes a CommandError carrying the parser's message, so callers only ever receive a
// complete request.
SimulationRequest readSimulationRequest(const Args& args) {
  if (args.size() != 1) throw UsageError{};
  auto request = simulationRequestFromJson(readJsonInput(args[0]));
  if (auto* error = std::get_if<JsonError>(&request)) throw CommandError{error->message};
  return std::move(std::get<SimulationRequest>(request));
}

// simulate FILE|-: one evaluation, printed as the simulation result.
int simulateCommand(const Args& args) {
  SimulationRequest request = readSimulationRequest(args);
  // The board comes from the preset named inside the circuit, not from the command line.
  const Board& board = Board::forPreset(request.circuit.boardId);
  printJson(toJson(simulateCircuit(board, request.circuit, request.input)));
  return 0;
}

}  // namespace vw::cli
