// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/animation.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <numbers>

#include "scene/wire_route.h"

namespace vw {
namespace {

// The point is translated first and then scaled, so the unit mesh grows uniformly about its own
// origin placed at `at`.
glm::mat4 placedAndScaled(const glm::dvec3& at, double scale) {
  const auto s = static_cast<float>(scale);
  return glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(at)), glm::vec3(s, s, s));
}

}  // namespace

// Closes the fraction 1 - exp(-rate·dt) of the remaining gap, so two steps of dt reach the same
// level as one step of 2dt. For example, rate 12 at dt 1/60 closes about 18% of the gap.
double dampedApproach(double level, double target, double rate, double dt) {
  return level + (target - level) * (1 - std::exp(-rate * dt));
}

SupplyActivity supplyActivity(bool powerOn, double supplyCurrent) {
  const double magnitude = std::abs(supplyCurrent);
  // Written as !(magnitude > 1e-5) so that a NaN current also counts as idle.
  if (!powerOn || !(magnitude > 1e-5)) return {};
  // Full strength at 15 mA, with a floor of 0.18. For example, 3 mA gives 0.2 and 1 mA is raised
  // to 0.18.
  return {true, std::clamp(magnitude / 0.015, 0.18, 1.0)};
}

void FlowParticles::step(double t, double dt, const SupplyActivity& activity) {
  level = dampedApproach(level, activity.active ? activity.strength : 0, 9, dt);
  visible = level >= 0.015;
  // While hidden, the instances keep their last placement.
  if (!visible) return;
  // The particles speed up with the level, reaching 1.75 trips along the path per second at level
  // 1.
  const double phaseClock = t * (0.55 + 1.2 * level);
  for (int m = 0; m < kCount; ++m) {
    // Each particle is offset by m/8 along the wrapped path, and its size fades to nothing at both
    // ends through sin(π·u).
    const double u = std::fmod(phaseClock + m / 8.0, 1.0);
    const double fade = std::sin(std::numbers::pi * u);
    const double flicker = 0.85 + 0.15 * std::sin(6 * phaseClock + m);
    const double size = std::max(0.001, (0.35 + 0.55 * level) * flicker * fade);
    instances[m] = placedAndScaled(pointAlongPath(path, u), size);
  }
  opacity = 0.4 + 0.55 * level;
}

void SmokePuff::step(double t, double dt, bool active) {
  level = dampedApproach(level, active ? 1 : 0, 3.2, dt);
  visible = level >= 0.02;
  if (!visible) return;
  for (int i = 0; i < kCount; ++i) {
    const double phase = i / 14.0;
    // Spreads the puffs over −0.075 to +0.075 in steps of 0.025. For example, i = 1 gives 17 mod 7
    // = 3, so an offset of 0.
    const double xOffset = ((17 * i) % 7) * 0.025 - 0.075;
    const double zOffset = ((13 * i) % 7) * 0.025 - 0.075;
    const double speed = 0.18 + 0.04 * (i % 5);
    const double drift = 0.04 + 0.015 * (i % 4);
    // w is each puff's age over its cycle: it rises 0.85, drifts more widely, and grows and then
    // shrinks as w goes from 0 to 1.
    const double w = std::fmod(t * speed + phase, 1.0);
    const glm::dvec3 at(position.x + xOffset + std::sin(1.6 * t + i) * drift * 1.4 * w,
                        position.y + 0.08 + 0.85 * w,
                        position.z + zOffset + std::cos(1.4 * t + i) * drift * 1.4 * w);
    instances[i] = placedAndScaled(at, std::max(0.001, (0.07 + 0.16 * w) * level * (1 - 0.35 * w)));
  }
  opacity = 0.55 * level;
}

HoleRingPulse holeRingPulse(double t, double phase) {
  // s runs over 0..1, so the first value swings over 0.9..1.12 and the second over 0.58..0.94.
  const double s = (std::sin(5 * t + phase) + 1) / 2;
  return {0.9 + 0.22 * s, 0.58 + 0.36 * s};
}

PowerLampGlow powerLampGlow(double t, bool powerOn, double strength) {
  // h is zero when the power is off. Otherwise it flickers between 0.82 and 1, scaled by 0.28..1
  // with strength.
  const double h = powerOn ? (0.82 + 0.18 * std::sin(3.6 * t)) * (0.28 + 0.72 * strength) : 0;
  return {2.4 * h, 0.92 + 0.12 * h};
}

}  // namespace vw
