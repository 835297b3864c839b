// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The simple schematic shown in place of the 3D workbench when that cannot be drawn: every
// part in one row, each net drawn to the centroid of its points.

#include <optional>
#include <string>

#include "model/board.h"
#include "model/circuit.h"
#include "schematic/drawing.h"
#include "sim/simulation_result.h"

namespace vw {

struct FallbackState {
  const SimulationResult* sim = nullptr;
  std::optional<std::string> selectedId;
  bool powerOn = true;
};

// The label under a part: its own label, a resistance or capacitance, or its kind.
std::string fallbackLabel(const Part& part);

Drawing drawFallbackSchematic(const Board& board, const CircuitRecord& circuit,
                              const FallbackState& state);

}  // namespace vw
