// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/verdict.h"

#include <cmath>

namespace vw {
namespace {

bool clipUnset(const std::optional<std::string>& clip) { return !clip || clip->empty(); }

bool drawsNothing(const SimulationResult& result, std::size_t partCount) {
  return partCount > 0 && std::fabs(result.supplyCurrent) < kMeasurableSupplyCurrent;
}

}  // namespace

RunVerdict runVerdict(const SimulationResult& result, const SupplyClips& clips,
                      std::size_t partCount) {
  if (result.shortCircuit) return {"Failed", "Short circuit detected"};
  if (!result.warnings.empty() || !result.burned.empty())
    return {"Warning",
            result.warnings.empty() ? "Component stress warning" : result.warnings.front()};
  if (clipUnset(clips.positive) || clipUnset(clips.negative))
    return {"Warning", "Power supply clips not connected"};
  if (drawsNothing(result, partCount))
    return {"Warning", "No measurable supply current — check path / press buttons"};
  return {"Pass", std::nullopt};
}

std::string pageVerdict(const SimulationResult& result, const SupplyClips& clips,
                        std::size_t partCount, std::string_view storedStatus) {
  if (result.shortCircuit) return "Failed";
  if (!result.warnings.empty() || !result.burned.empty() || clipUnset(clips.positive) ||
      clipUnset(clips.negative) || drawsNothing(result, partCount))
    return "Warning";
  if (storedStatus == "Failed" || storedStatus == "Warning") return std::string(storedStatus);
  return "Pass";
}

}  // namespace vw
