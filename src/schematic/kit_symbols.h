// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Schematic symbols of the starter-kit parts, drawn upright (pins above and below the centre)
// or lying (pins left and right).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/circuit.h"
#include "schematic/drawing.h"
#include "sim/simulation_result.h"

namespace vw {

// The symbol of a starter-kit part; none for any other kind.
std::optional<std::vector<Primitive>> kitSymbol(const Part& part, bool upright,
                                                const SimulationResult* sim, const Stroke& ink);

// Where a pin of a starter-kit part with more than two pins meets its symbol, relative to the
// symbol's centre; none for any other kind or pin.
std::optional<Point> kitPinOffset(std::string_view kind, std::string_view pin);

// The reference designator's letters of a starter-kit part ("DS" for the digit); none for any
// other kind.
std::optional<std::string> kitDesignatorPrefix(std::string_view kind);

}  // namespace vw
