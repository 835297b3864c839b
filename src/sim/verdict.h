// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pass, Warning or Failed for a simulation result.

#include <cstddef>
#include <optional>
#include <string>

#include "sim/simulation_result.h"

namespace vw {

// Below this the supply current is only the nets' leakage: the circuit draws nothing a
// bench meter would show.
inline constexpr double kMeasurableSupplyCurrent = 1e-6;

struct RunVerdict {
  std::string status;  // "Pass", "Warning" or "Failed"
  std::optional<std::string> notes;
};

struct SupplyClips {
  std::optional<std::string> positive;
  std::optional<std::string> negative;
};

// The verdict a "Run Simulation" records.
RunVerdict runVerdict(const SimulationResult& result, const SupplyClips& clips,
                      std::size_t partCount);

// The status the results page shows, which also keeps a stored Warning or Failed.
std::string pageVerdict(const SimulationResult& result, const SupplyClips& clips,
                        std::size_t partCount, std::string_view storedStatus);

}  // namespace vw
