// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/board_overlay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

namespace vw {
namespace {

// Tint strengths for each layer, passed as the second field of HoleTint: marks and poor targets
// use the full 1, the net highlight 0.95 and the strip voltages 0.85.
constexpr double kVoltageStrength = 0.85;
constexpr double kNetStrength = 0.95;
constexpr double kMarkStrength = 1;

// Blends each channel linearly from a to b by t and rounds to the nearest integer, so t = 0 gives
// a and t = 1 gives b; for example, x = 100, y = 200 and t = 0.25 give 125.
Color mix(Color a, Color b, double t) {
  auto channel = [t](int x, int y) {
    return static_cast<std::uint8_t>(std::lround(x + (y - x) * t));
  };
  return Color{channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b)};
}

}  // namespace

// NaN or infinity is read as 0. The clamped fraction is scaled to 0 … 3, and the stop below it is
// blended with the next one. For example, 0.5 gives f = 1.5 and i = 1, halfway between the second
// and third stops. 1.0 gives f = 3, but i is capped at 2 so the index stays in range, and the
// weight f - i = 1 yields the last stop exactly.
Color voltageScaleColor(double fraction) {
  static const std::array<Color, 4> stops = {colorFromHex("#3b82f6"), colorFromHex("#22c55e"),
                                             colorFromHex("#eab308"), colorFromHex("#ef4444")};
  const double f = std::clamp(std::isfinite(fraction) ? fraction : 0.0, 0.0, 1.0) * 3;
  const int i = std::min(2, static_cast<int>(f));
  return mix(stops[static_cast<std::size_t>(i)], stops[static_cast<std::size_t>(i) + 1], f - i);
}

Color unreachedColor() { return colorFromHex("#64748b"); }

// try_emplace leaves an existing entry untouched, so the order of the loops sets the priority.
// Holes the board does not have are skipped.
HoleTints boardOverlayTints(const Board& board, const BoardOverlay& overlay,
                            const std::vector<std::string>& markedHoles) {
  HoleTints tints;
  // The first layer to claim a hole keeps it.
  for (const std::string& hole : markedHoles)
    if (board.hasHole(hole)) tints.try_emplace(hole, HoleTint{colorFromHex("#f472b6"), kMarkStrength});
  for (const std::string& hole : overlay.poorHoles)
    if (board.hasHole(hole)) tints.try_emplace(hole, HoleTint{colorFromHex("#b91c1c"), kMarkStrength});
  for (const std::string& hole : overlay.netHoles)
    if (board.hasHole(hole)) tints.try_emplace(hole, HoleTint{colorFromHex("#22d3ee"), kNetStrength});
  if (overlay.strips.empty()) return tints;

  // Each strip in use by its leader, the first hole of the strip.
  std::unordered_map<int, Color> byLeader;
  // Maps each strip's leader to a colour. emplace keeps the first colour given for a leader, so
  // when two listed holes share a strip, the earlier one wins. A supply of zero or less gives
  // fraction 0, and a strip with no volts gets the unreached colour.
  for (const StripVoltage& strip : overlay.strips) {
    const std::optional<int> index = board.holeIndex(strip.hole);
    if (!index) continue;
    // stripLeaders is indexed by hole index and gives the leader of that hole's strip; every hole
    // of one strip shares the same value.
    const int leader = board.stripLeaders()[std::size_t(*index)];
    const Color color =
        strip.volts ? voltageScaleColor(overlay.supply > 0 ? *strip.volts / overlay.supply : 0)
                    : unreachedColor();
    byLeader.emplace(leader, color);
  }
  const std::vector<std::string>& names = board.holeList();
  const std::vector<int>& leaders = board.stripLeaders();
  // Every hole whose strip has a colour gets the voltage tint, unless a mark, poor target or net
  // tint has already claimed it.
  for (std::size_t i = 0; i < names.size(); ++i) {
    const auto it = byLeader.find(leaders[i]);
    if (it != byLeader.end()) tints.try_emplace(names[i], HoleTint{it->second, kVoltageStrength});
  }
  return tints;
}

}  // namespace vw
