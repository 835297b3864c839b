// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Routing of jumper wires and supply leads between two points, and the flat path that the
// current-flow particles follow.

#include <glm/vec3.hpp>
#include <vector>

#include "scene/mesh.h"

namespace vw {

enum class WireStyle { Flat, Arc };

struct WireTubeInput {
  glm::dvec3 a, b;
  double lift = 1;
  double radius = 0.022;
  WireStyle style = WireStyle::Flat;
};

// Both ends raised to at least boardHeight + 0.02.
std::pair<glm::dvec3, glm::dvec3> raisedEnds(glm::dvec3 a, glm::dvec3 b, double boardHeight);

// Deterministic offset in [-0.025, 0.025) that keeps parallel wires apart; depends on the
// order of the (raised) ends.
double wireJitter(const glm::dvec3& a, const glm::dvec3& b);

// Corner points of a flat wire: up from a to the running height, straight runs parallel to
// the board's edges (the longer horizontal distance first), down to b.
std::vector<glm::dvec3> flatWirePoints(const WireTubeInput& in, double boardHeight);

// Control points of the arched lead (a centripetal Catmull-Rom curve through them).
std::vector<glm::dvec3> arcWirePoints(const WireTubeInput& in, double boardHeight);

// The tube mesh of a wire in either style.
TubeMesh wireTube(const WireTubeInput& in, double boardHeight);

// The particles' path: flat routing at boardHeight + 0.075, without jitter.
std::vector<glm::dvec3> flowPath(const glm::dvec3& a, const glm::dvec3& b, double boardHeight);

// Point at u in [0, 1) where every segment takes the same share of u.
glm::dvec3 pointAlongPath(const std::vector<glm::dvec3>& points, double u);

}  // namespace vw
