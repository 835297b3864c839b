// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The network of the first solve as a SPICE netlist, so a real SPICE engine can check it.

#include <optional>
#include <string>
#include <vector>

#include "sim/simulate.h"

namespace vw {

// Node names are "n_" followed by the net's first hole in lower case; the reference is "0".
std::string spiceNodeName(const Board& board, int net);

// A ".tran" run from power-on (capacitors discharged, windings without current).
struct SpiceTransient {
  double stop = 0;  // seconds
  double step = 0;  // print step and longest step, seconds
  std::vector<std::string> probes;  // holes whose voltages are saved and printed
};

// The operating point's network with ".op"; with a transient, capacitors and inductances
// too, forward-voltage elements as switches, the supply switched on as the product switches
// it, options tight enough for SPICE to follow the product within 0.1 % of the supply, and
// ".tran" with the probes' nets saved and printed. None when no solve takes place.
std::optional<std::string> spiceNetlist(const Board& board, const CircuitRecord& circuit,
                                        const SimulationInput& input,
                                        std::optional<SpiceTransient> transient = std::nullopt);

}  // namespace vw
