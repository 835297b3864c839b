// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pieces the part models share: metal leads from a hole to a body.

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "scene/scene.h"

namespace vw {

// The shortest rotation turning the unit vector `from` onto the unit vector `to`.
glm::mat4 shortestRotation(const glm::dvec3& from, const glm::dvec3& to);

// A thin straight cylinder from p to q.
SceneItem straightLead(const glm::dvec3& p, const glm::dvec3& q);

struct BentLeadStyle {
  int segments = 16;
  int radialSegments = 8;
  Color color;
  double metalness = 0.85;
  double roughness = 0.25;
};

// A lead that rises straight out of the hole and bends over into the end of a lying body:
// a curve through the hole, the points above it at boardHeight + 0.035 and at upperHeight,
// and the body's end.
SceneItem bentLead(const glm::dvec3& hole, double boardHeight, double upperHeight,
                   const glm::dvec3& bodyEnd, const BentLeadStyle& style);

}  // namespace vw
