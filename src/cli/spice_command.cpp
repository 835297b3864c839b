// SPDX-License-Identifier: GPL-3.0-or-later
#include <iostream>

#include "cli/commands.h"
#include "model/number_text.h"
#include "sim/simulation_json.h"
#include "sim/spice_netlist.h"

namespace vw::cli {

// spice FILE|- [--tran STOP]: the network of the first solve for a real SPICE engine; with
// --tran, the power-on transient up to STOP seconds.
int spiceCommand(const Args& args) {
  Args file;
  std::optional<SpiceTransient> transient;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--tran") {
      auto stop = i + 1 < args.size() ? parseFiniteNumber(args[i + 1]) : std::nullopt;
      if (!stop || *stop <= 0) throw UsageError{"--tran needs a stop time in seconds above 0"};
      transient = SpiceTransient{*stop, *stop / 1000};
      ++i;
    } else {
      file.push_back(args[i]);
    }
  }
  SimulationRequest request = readSimulationRequest(file);
  const Board& board = Board::forPreset(request.circuit.boardId);
  auto netlist = spiceNetlist(board, request.circuit, request.input, transient);
  if (!netlist)
    throw CommandError{
        "no network is solved: the power is off, a supply clip is unset or the "
        "clips are shorted"};
  std::cout << *netlist;
  return 0;
}

}  // namespace vw::cli
