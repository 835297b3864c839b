// SPDX-License-Identifier: GPL-3.0-or-later
#include <iostream>

#include "cli/commands.h"
#include "model/number_text.h"
#include "sim/simulation_json.h"
#include "sim/spice_netlist.h"
#include "sim/transient.h"

namespace vw::cli {

// spice FILE|- [--tran STOP [--probe HOLE]...]: the network of the first solve for a real
// SPICE engine; with --tran, the power-on transient up to STOP seconds, printing the probed
// holes' voltages (default every hole that carries a part pin).
int spiceCommand(const Args& args) {
  Args file;
  std::optional<SpiceTransient> transient;
  std::optional<std::vector<std::string>> probes;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--tran") {
      auto stop = i + 1 < args.size() ? parseFiniteNumber(args[i + 1]) : std::nullopt;
      if (!stop || *stop <= 0) throw UsageError{"--tran needs a stop time in seconds above 0"};
      transient = SpiceTransient{*stop, *stop / 1000, {}};
      ++i;
    } else if (args[i] == "--probe") {
      if (i + 1 >= args.size()) throw UsageError{"--probe needs a hole name"};
      if (!probes) probes.emplace();
      probes->push_back(args[++i]);
    } else {
      file.push_back(args[i]);
    }
  }
  if (probes && !transient) throw UsageError{"--probe needs --tran"};
  SimulationRequest request = readSimulationRequest(file);
  const Board& board = Board::forPreset(request.circuit.boardId);
  for (const auto& hole : probes.value_or(std::vector<std::string>{}))
    if (!board.hasHole(hole))
      throw CommandError{"the board " + board.id() + " has no hole \"" + hole + "\""};
  if (transient) transient->probes = probes.value_or(partPinHoles(request.circuit));
  auto netlist = spiceNetlist(board, request.circuit, request.input, transient);
  if (!netlist)
    throw CommandError{
        "no network is solved: the power is off, a supply clip is unset or the "
        "clips are shorted"};
  std::cout << *netlist;
  return 0;
}

}  // namespace vw::cli
