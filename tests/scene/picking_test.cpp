// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/picking.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "model/board.h"
#include "scene/camera.h"
#include "scene/stage.h"

namespace vw {
namespace {

constexpr double kW = 1200, kH = 800;

// The pixel where a world point appears.
glm::dvec2 project(const OrbitCamera& camera, const glm::dvec3& p) {
  const glm::dvec4 clip = glm::dmat4(camera.projectionMatrix(kW / kH)) *
                          glm::dmat4(camera.viewMatrix()) * glm::dvec4(p, 1);
  const glm::dvec3 ndc = glm::dvec3(clip) / clip.w;
  return {(ndc.x + 1) / 2 * kW, (1 - ndc.y) / 2 * kH};
}

glm::dvec3 holeAt(const Board& b, std::string_view name) {
  const Vec3 p = b.holePosition(name);
  return {p.x, p.y, p.z};
}

TEST(Picking, ScreenRayThroughTheCentreMeetsTheTarget) {
  OrbitCamera camera;
  const Ray ray = screenRay(camera, kW, kH, kW / 2, kH / 2);
  const glm::dvec3 toTarget = glm::normalize(camera.target() - camera.position());
  EXPECT_NEAR(glm::dot(ray.direction, toTarget), 1, 1e-6);
  const auto t = intersectHorizontalPlane(ray, 0.2);
  ASSERT_TRUE(t);
  EXPECT_NEAR(glm::distance(ray.origin + ray.direction * *t, camera.target()), 0, 1e-4);
  EXPECT_FALSE(intersectHorizontalPlane({{0, 1, 0}, {0, 1, 0}}, 0));
}

TEST(Picking, HolesResolveByNearestHole) {
  const Board& board = Board::forPreset("standard-830");
  OrbitCamera camera;
  for (const char* name : {"A1", "E5", "J63", "tp1", "bn50", "F32"}) {
    const glm::dvec2 px = project(camera, holeAt(board, name));
    const auto hit = pickHole(board, screenRay(camera, kW, kH, px.x, px.y));
    ASSERT_TRUE(hit) << name;
    EXPECT_EQ(hit->hole, name);
  }
}

// A press between holes lands on the hole whose square cell (half a pitch each way) holds
// it; only the centre channel and the margins beyond the last holes are empty.
TEST(Picking, PressesBetweenHolesSnapWithinHalfAPitch) {
  const Board& board = Board::forPreset("standard-830");
  struct Case {
    const char* near;
    double dx, dz;
    const char* expected;  // nullptr: no hole
  };
  for (const Case& c : {
           Case{"E5", 0.09, 0, "E5"},       // most of the way to E6
           Case{"E5", 0.11, 0, "E6"},       // past the middle
           Case{"E5", 0.09, -0.085, "E5"},  // towards D6, still in E5's cell
           Case{"E5", 0.09, -0.095, "D5"},  // rows D and E are only 0.18 apart
           Case{"E5", 0, 0.09, "E5"},       // the channel's edge
           Case{"E5", 0, 0.5, nullptr},     // the centre channel
           Case{"tp1", -0.09, 0, "tp1"},
           Case{"tp1", -0.15, 0, nullptr},  // beyond the rail's end
           Case{"A1", 0, -0.3, nullptr},    // between the main area and the rails
       }) {
    const glm::dvec3 at = holeAt(board, c.near) + glm::dvec3(c.dx, 0, c.dz);
    const auto hit = pickHole(board, {{at.x, 5, at.z}, {0, -1, 0}});
    if (c.expected) {
      ASSERT_TRUE(hit) << c.near << " " << c.dx << " " << c.dz;
      EXPECT_EQ(hit->hole, c.expected) << c.near << " " << c.dx << " " << c.dz;
    } else {
      EXPECT_FALSE(hit) << c.near << " " << c.dx << " " << c.dz << " " << hit->hole;
    }
  }
}

TEST(Picking, TriangleHitsBothFacesAndMissesOutside) {
  const glm::dvec3 a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
  EXPECT_NEAR(*intersectTriangle({{0.2, 0.2, 5}, {0, 0, -1}}, a, b, c), 5, 1e-12);
  EXPECT_NEAR(*intersectTriangle({{0.2, 0.2, -2}, {0, 0, 1}}, a, b, c), 2, 1e-12);
  EXPECT_FALSE(intersectTriangle({{0.8, 0.8, 5}, {0, 0, -1}}, a, b, c));
  EXPECT_FALSE(intersectTriangle({{0.2, 0.2, 5}, {0, 0, 1}}, a, b, c));  // behind
}

TEST(Picking, SceneHitsComeNearestFirst) {
  StageInput in;
  in.circuit.wires = {{"w1", "E5", "E10", "red"}};
  Stage stage;
  stage.setInput(in);
  MeshLibrary meshes;
  OrbitCamera camera;
  const Board& board = stage.board();

  // Straight down onto the wire's middle (its jitter shifts it far less than its radius):
  // the wire, then the hole E7 below it, then the floor.
  const glm::dvec3 e7 = holeAt(board, "E7");
  std::vector<PickHit> hits =
      pickScene(stage.scene(), board, {{e7.x, 5, e7.z}, {0, -1, 0}}, meshes);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].target.id, "w1");
  EXPECT_EQ(hits[1].target.kind, PickKind::Hole);
  EXPECT_EQ(hits[1].hole, "E7");
  EXPECT_EQ(hits[2].target.kind, PickKind::Floor);

  // Over the board body between holes: only the floor.
  const glm::dvec3 body = (holeAt(board, "E5") + holeAt(board, "F5")) * 0.5;
  hits = pickScene(stage.scene(), board, {{body.x, 5, body.z}, {0, -1, 0}}, meshes);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].target.kind, PickKind::Floor);
  // Past the floor's edge nothing is hit.
  EXPECT_TRUE(pickScene(stage.scene(), board, {{30, 5, 0}, {0, -1, 0}}, meshes).empty());
}

TEST(Picking, LabelsBehindOtherBodiesAreHidden) {
  StageInput in;
  in.circuit.parts = {{"m1", "motor", {{"a", "E5"}, {"b", "E9"}}, {}}};  // captioned "Motor"
  Stage stage;
  stage.setInput(in);
  const Scene& scene = stage.scene();
  ASSERT_FALSE(scene.labels.empty());
  const glm::dvec3 anchor = scene.labels[0].anchor;
  MeshLibrary meshes;
  // From straight above nothing stands in front of it, its own body included.
  LabelOcclusion occlusion;
  EXPECT_FALSE(occlusion.hidden(scene, anchor + glm::dvec3(0, 6, 0), meshes)[0]);
  // From beyond the bench supply, looking through its housing's centre, the housing stands
  // between.
  const glm::dvec3 housing(supplyCentreX(stage.board()), 0.62, 0);
  const glm::dvec3 behindSupply = housing + glm::normalize(housing - anchor) * 3.0;
  EXPECT_TRUE(occlusion.hidden(scene, behindSupply, meshes)[0]);

  // The box of the supply and the motor spans both.
  const auto [first, last] = stage.circuitItems();
  const std::optional<Box> box = itemsBox(scene, first, last, meshes);
  ASSERT_TRUE(box);
  EXPECT_NEAR(box->low.x, supplyCentreX(stage.board()) - 0.675, 1e-6);
  EXPECT_GT(box->high.x, holeAt(stage.board(), "E9").x);
}

}  // namespace
}  // namespace vw
