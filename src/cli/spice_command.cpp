// SPDX-License-Identifier: GPL-3.0-or-later
#include <iostream>

#include "cli/commands.h"
#include "sim/simulation_json.h"
#include "sim/spice_netlist.h"

namespace vw::cli {

// spice FILE|-: the network of the first solve, for a real SPICE engine.
int spiceCommand(const Args& args) {
  SimulationRequest request = readSimulationRequest(args);
  const Board& board = Board::forPreset(request.circuit.boardId);
  auto netlist = spiceNetlist(board, request.circuit, request.input);
  if (!netlist)
    throw CommandError{
        "no network is solved: the power is off, a supply clip is unset or the "
        "clips are shorted"};
  std::cout << *netlist;
  return 0;
}

}  // namespace vw::cli
