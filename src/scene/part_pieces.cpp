// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/part_pieces.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace vw {

// For unit vectors the cross product's length is the sine and the dot product the cosine of the
// angle between them, so atan2(s, c) gives an angle in [0, π] about the cross axis. Example: from
// (0,1,0) to (1,0,0) gives axis (0,0,-1), s = 1, c = 0, a quarter turn.
glm::mat4 shortestRotation(const glm::dvec3& from, const glm::dvec3& to) {
  const glm::dvec3 axis = glm::cross(from, to);
  const double s = glm::length(axis), c = glm::dot(from, to);
  // Parallel or opposite vectors leave no usable axis: dividing by a near-zero s would blow up.
  if (s < 1e-12) {
    if (c > 0) return glm::mat4(1.0f);
    // Opposite: half a turn about any axis square to `from`.
    const glm::dvec3 side = std::abs(from.x) < 0.9 ? glm::dvec3(1, 0, 0) : glm::dvec3(0, 0, 1);
    // Crossing with x, or with z when `from` lies mostly along x, always yields a non-zero axis
    // square to `from`.
    return glm::rotate(glm::mat4(1.0f), glm::pi<float>(),
                       glm::vec3(glm::normalize(glm::cross(from, side))));
  }
  return glm::rotate(glm::mat4(1.0f), static_cast<float>(std::atan2(s, c)), glm::vec3(axis / s));
}

// The cylinder is built along +y with its centre at the origin, then turned onto p→q and moved to
// the midpoint. Equal points give a zero-height cylinder with +y as the direction, so no division
// by zero.
SceneItem straightLead(const glm::dvec3& p, const glm::dvec3& q) {
  const double length = glm::distance(p, q);
  const glm::dvec3 dir = length > 0 ? (q - p) / length : glm::dvec3(0, 1, 0);
  LitMaterial metal;
  metal.color = colorFromHex("#c4c8ce");
  metal.metalness = 0.7;
  metal.roughness = 0.25;
  return makeItem(
      "lead", CylinderMesh{0.012, 0.012, length, 8}, metal,
      glm::translate(glm::mat4(1.0f), glm::vec3((p + q) * 0.5)) * shortestRotation({0, 1, 0}, dir));
}

SceneItem bentLead(const glm::dvec3& hole, double boardHeight, double upperHeight,
                   const glm::dvec3& bodyEnd, const BentLeadStyle& style) {
  // The second point keeps the lead vertical just above the board before the curve bends toward
  // the body's end.
  TubeMesh tube;
  tube.points = {
      hole, {hole.x, boardHeight + 0.035, hole.z}, {hole.x, upperHeight, hole.z}, bodyEnd};
  tube.curve = CurveKind::CatmullRom;
  tube.tubularSegments = style.segments;
  tube.radialSegments = style.radialSegments;
  tube.radius = 0.012;
  LitMaterial metal;
  metal.color = style.color;
  metal.metalness = style.metalness;
  metal.roughness = style.roughness;
  return makeItem("lead", std::move(tube), metal);
}

}  // namespace vw
