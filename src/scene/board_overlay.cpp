// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/board_overlay.h"

#include "scene/glow_material.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>
#include <map>

namespace vw {
namespace {

constexpr int kSteps = 12;            // colour steps of the scale, each one instanced draw
constexpr double kTintLift = 0.348;   // just above the board top and the rail stripes
constexpr double kTintPad = 0.07;     // beyond the outer holes of a strip
constexpr double kTintOpacity = 0.5;

Color mix(Color a, Color b, double t) {
  auto channel = [t](int x, int y) {
    return static_cast<std::uint8_t>(std::lround(x + (y - x) * t));
  };
  return Color{channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b)};
}

UnlitMaterial tint(Color color, double opacity) { return glowMaterial(color, false, opacity); }

}  // namespace

Color voltageScaleColor(double fraction) {
  static const std::array<Color, 4> stops = {colorFromHex("#3b82f6"), colorFromHex("#22c55e"),
                                             colorFromHex("#eab308"), colorFromHex("#ef4444")};
  const double f = std::clamp(std::isfinite(fraction) ? fraction : 0.0, 0.0, 1.0) * 3;
  const int i = std::min(2, static_cast<int>(f));
  return mix(stops[static_cast<std::size_t>(i)], stops[static_cast<std::size_t>(i) + 1], f - i);
}

Color unreachedColor() { return colorFromHex("#64748b"); }

std::vector<SceneItem> boardOverlayItems(const Board& board, const BoardOverlay& overlay) {
  std::vector<SceneItem> items;
  if (!overlay.strips.empty()) {
    // The extent of every strip in use, from its holes.
    struct Extent {
      double x0 = std::numeric_limits<double>::max(), z0 = x0, x1 = -x0, z1 = -x0;
    };
    const auto& leaders = board.stripLeaders();
    const auto& names = board.holeList();
    std::map<int, Extent> extents;
    for (const StripVoltage& strip : overlay.strips)
      if (auto i = board.holeIndex(strip.hole)) extents[*i] = {};
    for (std::size_t i = 0; i < names.size(); ++i) {
      auto it = extents.find(leaders[i]);
      if (it == extents.end()) continue;
      const Vec3 p = board.holePosition(names[i]);
      Extent& e = it->second;
      e.x0 = std::min(e.x0, p.x);
      e.x1 = std::max(e.x1, p.x);
      e.z0 = std::min(e.z0, p.z);
      e.z1 = std::max(e.z1, p.z);
    }
    // Step kSteps + 1 holds the strips no solve reaches.
    std::array<std::vector<glm::mat4>, kSteps + 2> byStep;
    for (const StripVoltage& strip : overlay.strips) {
      const Extent& e = extents[*board.holeIndex(strip.hole)];
      std::size_t step = kSteps + 1;
      if (strip.volts) {
        const double fraction = overlay.supply > 0 ? *strip.volts / overlay.supply : 0;
        step = static_cast<std::size_t>(std::lround(std::clamp(fraction, 0.0, 1.0) * kSteps));
      }
      glm::mat4 m = glm::translate(glm::mat4(1.0f),
                                   glm::vec3((e.x0 + e.x1) / 2, kTintLift, (e.z0 + e.z1) / 2));
      m = glm::scale(m, glm::vec3(e.x1 - e.x0 + 2 * kTintPad, 1, e.z1 - e.z0 + 2 * kTintPad));
      byStep[step].push_back(m);
    }
    for (std::size_t step = 0; step < byStep.size(); ++step) {
      if (byStep[step].empty()) continue;
      const Color color = step <= kSteps ? voltageScaleColor(double(step) / kSteps)
                                         : unreachedColor();
      SceneItem item = makeItem("voltage-tint", BoxMesh{1, 0.004, 1}, tint(color, kTintOpacity));
      item.instanced = true;
      item.instances = std::move(byStep[step]);
      items.push_back(std::move(item));
    }
  }
  if (!overlay.netHoles.empty()) {
    SceneItem marks =
        makeItem("net-mark", CylinderMesh{0.05, 0.05, 0.006, 16}, tint(colorFromHex("#22d3ee"), 0.85));
    marks.instanced = true;
    for (const std::string& hole : overlay.netHoles)
      if (board.hasHole(hole)) {
        const Vec3 p = board.holePosition(hole);
        marks.instances.push_back(glm::translate(glm::mat4(1.0f), glm::vec3(p.x, p.y + 0.002, p.z)));
      }
    if (!marks.instances.empty()) items.push_back(std::move(marks));
  }
  return items;
}

}  // namespace vw
