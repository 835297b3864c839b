// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/part_pieces.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

namespace vw {
namespace {

// World-space extent of an item's mesh along a direction, from its centre.
std::pair<double, double> extentAlong(const SceneItem& item, const glm::dvec3& dir,
                                      const glm::dvec3& centre) {
  // The bounds are seeded so the first projected vertex sets both.
  double lo = 1e9, hi = -1e9;
  for (const glm::vec3& p : buildMesh(item.mesh).positions) {
    // The local float vertex is carried into world space by the item's transform, then widened to
    // double.
    const glm::dvec3 w(item.transform * glm::vec4(p, 1));
    const double d = glm::dot(w - centre, dir);
    lo = std::min(lo, d), hi = std::max(hi, d);
  }
  return {lo, hi};
}

TEST(PartPieces, StraightLeadJoinsItsEnds) {
  struct Case {
    glm::dvec3 p, q;
  };
  // The downward case needs a half turn, the opposite of the upward one. The third case is tilted
  // on every axis.
  const Case cases[] = {{{0, 0.35, 0}, {0, 0.5, 0}},  // straight up
                        {{0, 0.5, 0}, {0, 0.35, 0}},  // straight down: half a turn
                        {{-0.3, 0.35, 0.1}, {0.2, 0.6, -0.4}}};
  for (const Case& c : cases) {
    const SceneItem lead = straightLead(c.p, c.q);
    const glm::dvec3 dir = glm::normalize(c.q - c.p), mid = (c.p + c.q) * 0.5;
    const auto [lo, hi] = extentAlong(lead, dir, mid);
    const double half = glm::distance(c.p, c.q) / 2;
    // The mesh must reach exactly half the pin distance on each side of the midpoint, so the lead
    // joins p to q.
    EXPECT_NEAR(lo, -half, 1e-5);
    EXPECT_NEAR(hi, half, 1e-5);
    // Straight leads are expected to use eight radial segments.
    EXPECT_EQ(std::get<CylinderMesh>(lead.mesh).radialSegments, 8);
  }
}

TEST(PartPieces, BentLeadRisesThenBends) {
  BentLeadStyle style;
  style.color = colorFromHex("#666666");
  // The start and end differ in x and height only.
  const SceneItem lead = bentLead({1, 0.35, 0}, 0.34, 0.5, {1.2, 0.5, 0}, style);
  const auto& tube = std::get<TubeMesh>(lead.mesh);
  ASSERT_EQ(tube.points.size(), 4u);
  // The second and third points keep the start's x and z and rise to the end's height. The tube
  // therefore goes straight up before the curve bends it over to the end.
  EXPECT_EQ(tube.points[1], glm::dvec3(1, 0.375, 0));
  EXPECT_EQ(tube.points[2], glm::dvec3(1, 0.5, 0));
  EXPECT_EQ(tube.curve, CurveKind::CatmullRom);
  EXPECT_DOUBLE_EQ(tube.radius, 0.012);
}

}  // namespace
}  // namespace vw
