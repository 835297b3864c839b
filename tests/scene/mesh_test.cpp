// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/mesh.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

namespace vw {
namespace {

// The outline starts and ends at the origin. Its second step carries an extra point and a true
// flag, unlike the other three. The depth and bevel settings give the extrusion rounded edges in
// three segments.
ExtrudeMesh roundedTab() {
  ExtrudeMesh m;
  m.start = {0, 0};
  m.steps = {
      {{}, {1, 0}, false}, {{1.5, 0.5}, {1, 1}, true}, {{}, {0, 1}, false}, {{}, {0, 0}, false}};
  m.depth = 0.2;
  m.bevelThickness = 0.02;
  m.bevelSize = 0.02;
  m.bevelSegments = 3;
  return m;
}

// The path turns twice at right angles, so both curve kinds must produce proper bends.
TubeMesh bentTube(CurveKind kind) {
  TubeMesh t;
  t.points = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 1, 1}};
  t.curve = kind;
  t.tubularSegments = 40;
  t.radius = 0.05;
  return t;
}

// Every shape: indices in range and each proper triangle facing the way its normals point.
TEST(Mesh, TrianglesFaceOutward) {
  // The list includes a cylinder with a zero first radius, where triangles meet at a point.
  const std::vector<MeshDesc> shapes = {BoxMesh{1, 2, 3},
                                        CylinderMesh{0.5, 1, 2, 12},
                                        CylinderMesh{0, 1, 1, 8},
                                        SphereMesh{1, 12, 8},
                                        CapsuleMesh{0.3, 1, 4, 10},
                                        TorusMesh{1, 0.3, 8, 24},
                                        PlaneMesh{2, 1},
                                        RingMesh{0.5, 1, 20},
                                        CircleMesh{1, 16},
                                        bentTube(CurveKind::Polyline),
                                        bentTube(CurveKind::CatmullRom),
                                        roundedTab()};
  for (std::size_t s = 0; s < shapes.size(); ++s) {
    const MeshData m = buildMesh(shapes[s]);
    // Failures are labelled with the first four characters of the mesh key and the shape's index.
    SCOPED_TRACE(meshKey(shapes[s]).substr(0, 4) + std::to_string(s));
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.positions.size(), m.normals.size());
    ASSERT_EQ(m.positions.size(), m.uvs.size());
    int checked = 0;
    // Indices are read as a triangle list, three per face.
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
      for (int k = 0; k < 3; ++k) ASSERT_LT(m.indices[i + k], m.positions.size());
      const glm::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                      c = m.positions[m.indices[i + 2]];
      // The cross product of the two edges points along the face's winding, by the right-hand
      // rule.
      const glm::vec3 face = glm::cross(b - a, c - a);
      // Degenerate triangles, such as those at a cone's tip or a sphere's poles, have no usable
      // direction and are skipped.
      if (glm::length(face) < 1e-6f) continue;
      // The sum of the three vertex normals gives their average direction without normalising.
      const glm::vec3 n =
          m.normals[m.indices[i]] + m.normals[m.indices[i + 1]] + m.normals[m.indices[i + 2]];
      EXPECT_GT(glm::dot(face, n), 0) << "triangle " << i / 3;
      ++checked;
    }
    // At least one triangle per shape must have been checked, so a mesh of only degenerate faces
    // cannot pass.
    EXPECT_GT(checked, 0);
  }
}

TEST(Mesh, BoxAndTubeSpanTheirSizes) {
  const MeshData box = buildMesh(BoxMesh{2, 4, 6});
  // The bounds start at ±1e9 so the first vertex sets both.
  glm::vec3 lo(1e9f), hi(-1e9f);
  for (const glm::vec3& p : box.positions) lo = glm::min(lo, p), hi = glm::max(hi, p);
  // The box is centred on the origin with half its sizes on each side: 2, 4, 6 become ±1, ±2, ±3.
  EXPECT_EQ(lo, glm::vec3(-1, -2, -3));
  EXPECT_EQ(hi, glm::vec3(1, 2, 3));

  // A tube's rings stay at its radius from the path.
  TubeMesh straight;
  // The path lies along x, so each vertex's distance from it is hypot(y, z).
  straight.points = {{0, 0, 0}, {2, 0, 0}};
  straight.radius = 0.1;
  straight.tubularSegments = 4;
  for (const glm::vec3& p : buildMesh(straight).positions)
    EXPECT_NEAR(std::hypot(p.y, p.z), 0.1, 1e-6);
}

TEST(Mesh, KeysFollowTheDescription) {
  // An equal description gives an equal key, and changing only a segment count changes it.
  EXPECT_EQ(meshKey(SphereMesh{0.02, 8, 8}), meshKey(SphereMesh{0.02, 8, 8}));
  EXPECT_NE(meshKey(SphereMesh{0.02, 8, 8}), meshKey(SphereMesh{0.02, 8, 9}));
  EXPECT_NE(meshKey(BoxMesh{1, 2, 3}), meshKey(BoxMesh{1, 3, 2}));
  EXPECT_NE(meshKey(bentTube(CurveKind::Polyline)), meshKey(bentTube(CurveKind::CatmullRom)));
  TubeMesh moved = bentTube(CurveKind::Polyline);
  // A shift of 1e-9 must still change the key, so keys do not round coordinates at that scale.
  moved.points[2].x += 1e-9;
  EXPECT_NE(meshKey(moved), meshKey(bentTube(CurveKind::Polyline)));
}

}  // namespace
}  // namespace vw
