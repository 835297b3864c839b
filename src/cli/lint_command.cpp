// SPDX-License-Identifier: GPL-3.0-or-later
// lint FILE|-: the breadboard checks of a circuit, evaluated as "simulate" evaluates it.

#include "cli/commands.h"
#include "sim/breadboard_checks.h"
#include "sim/simulate.h"

namespace vw::cli {

int lintCommand(const Args& args) {
  SimulationRequest request = readSimulationRequest(args);
  const Board& board = Board::forPreset(request.circuit.boardId);
  const SimulationResult result = simulateCircuit(board, request.circuit, request.input);
  printJson(findingsToJson(lintCircuit(board, request.circuit, result)));
  return 0;  // findings are the answer, not a failure
}

}  // namespace vw::cli
