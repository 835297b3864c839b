// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Animation state as plain structs, stepped once per frame with the elapsed time t and the
// frame's duration dt (seconds).

#include <array>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <vector>

namespace vw {

// level + (target - level) (1 - e^(-rate dt)).
double dampedApproach(double level, double target, double rate, double dt);

// How hard the bench supply is working: shared by the power lamp and every flow swarm.
struct SupplyActivity {
  bool active = false;
  double strength = 0;  // 0.18 .. 1 while active
};
SupplyActivity supplyActivity(bool powerOn, double supplyCurrent);

// Eight glowing spheres running along a wire while current flows.
struct FlowParticles {
  static constexpr int kCount = 8;
  static constexpr double kRadius = 0.02;
  std::vector<glm::dvec3> path;
  double level = 0;
  bool visible = false;
  double opacity = 0;
  std::array<glm::mat4, kCount> instances{};

  void step(double t, double dt, const SupplyActivity& activity);
};

// Fourteen grey puffs rising above a point while a part is overloaded.
struct SmokePuff {
  static constexpr int kCount = 14;
  glm::dvec3 position{0};
  double level = 0;
  bool visible = false;
  double opacity = 0;
  std::array<glm::mat4, kCount> instances{};

  void step(double t, double dt, bool active);
};

// The pulsing ring on a marked hole.
struct HoleRingPulse {
  double scale = 1;
  double opacity = 1;
};
HoleRingPulse holeRingPulse(double t, double phase);

// The supply's power lamp: emissive intensity and scale for this frame.
struct PowerLampGlow {
  double emissiveIntensity = 0;
  double scale = 0.92;
};
PowerLampGlow powerLampGlow(double t, bool powerOn, double strength);

}  // namespace vw
