// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The network of the first solve as a SPICE netlist, so a real SPICE engine can check it.

#include <optional>
#include <string>

#include "sim/simulate.h"

namespace vw {

// Node names are "n_" followed by the net's first hole in lower case; the reference is "0".
std::string spiceNodeName(const Board& board, int net);

// A ".tran" run from power-on (capacitors discharged, windings without current).
struct SpiceTransient {
  double stop = 0;  // seconds
  double step = 0;  // print step and longest step, seconds
};

// The operating point's network with ".op"; with a transient, capacitors and inductances
// too, forward-voltage elements as switches, and ".tran". None when no solve takes place.
std::optional<std::string> spiceNetlist(const Board& board, const CircuitRecord& circuit,
                                        const SimulationInput& input,
                                        std::optional<SpiceTransient> transient = std::nullopt);

}  // namespace vw
