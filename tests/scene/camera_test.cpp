// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

namespace vw {
namespace {

// A camera at the given distance from its target along the initial direction.
OrbitCamera cameraAt(double distance) {
  CameraSettings s;
  const glm::dvec3 dir = glm::normalize(s.initialPosition - s.initialTarget);
  s.initialPosition = s.initialTarget + dir * distance;
  return OrbitCamera(s);
}

void settle(OrbitCamera& camera) {
  for (int i = 0; i < 1000 && camera.update(); ++i) {
  }
}

TEST(OrbitCamera, ZoomCommandsStayWithinTheDistanceLimits) {
  struct Case {
    double from;
    const char* command;
    double to;
  };
  // "zoom-in" moves away (the toolbar's "Zoom Out" sends it), "zoom-out" closer.
  const Case cases[] = {{5, "zoom-in", 6},   {6, "zoom-out", 5},  {3.5, "zoom-out", 3.2},
                        {15, "zoom-in", 16}, {16, "zoom-in", 16}, {3.2, "zoom-out", 3.2}};
  for (const Case& c : cases) {
    OrbitCamera camera = cameraAt(c.from);
    EXPECT_TRUE(camera.command(c.command));
    EXPECT_NEAR(camera.distance(), c.to, 1e-9) << c.command << " from " << c.from;
  }
  OrbitCamera camera = cameraAt(5);
  EXPECT_FALSE(camera.command("spin"));
  EXPECT_NEAR(camera.distance(), 5, 1e-9);
}

TEST(OrbitCamera, ResetLooksAtTheOriginAndEndsTheDrag) {
  OrbitCamera camera;
  EXPECT_EQ(camera.target(), glm::dvec3(0, 0.2, 0));
  camera.beginDrag(PointerButton::Right);
  camera.drag(200, 50, 800);
  settle(camera);
  EXPECT_NE(camera.target(), glm::dvec3(0, 0.2, 0));
  camera.beginDrag(PointerButton::Left);
  camera.command("reset-view");
  EXPECT_EQ(camera.dragMode(), DragMode::None);
  EXPECT_EQ(camera.position(), glm::dvec3(3.8, 4.4, 5.6));
  EXPECT_EQ(camera.target(), glm::dvec3(0, 0, 0));
  EXPECT_FALSE(camera.update());
}

TEST(OrbitCamera, RotationIsDampedAndPolarLimited) {
  OrbitCamera camera;
  const double start = camera.polarAngle();
  camera.beginDrag(PointerButton::Left);
  camera.drag(0, 800, 800);  // a full height downward: far past straight above
  camera.endDrag();
  ASSERT_TRUE(camera.update());
  const double first = camera.polarAngle();
  EXPECT_LT(first, start);
  EXPECT_GT(first, 0.25);  // one frame moves only by the damping factor's share
  settle(camera);
  EXPECT_NEAR(camera.polarAngle(), 0.25, 1e-9);

  camera.beginDrag(PointerButton::Left);
  camera.drag(0, -800, 800);
  settle(camera);
  EXPECT_NEAR(camera.polarAngle(), 3.141592653589793 / 2.15, 1e-9);
}

TEST(OrbitCamera, FullHeightDragTurnsOnceAround) {
  OrbitCamera camera;
  const glm::dvec3 before = camera.position();
  camera.beginDrag(PointerButton::Left);
  camera.drag(800, 0, 800);
  int frames = 0;
  while (camera.update()) ++frames;
  // The damping's tail, too small to see, is taken at once: the turn is whole, and ends
  // within about 160 frames of 8 % each instead of running on toward zero.
  EXPECT_LT(frames, 170);
  EXPECT_NEAR(glm::distance(camera.position(), before), 0, 1e-9);
}

TEST(OrbitCamera, WheelStepsAndMoveMode) {
  OrbitCamera camera = cameraAt(10);
  camera.wheel(1);
  camera.update();
  EXPECT_NEAR(camera.distance(), 9.5, 1e-9);
  camera.wheel(-2);
  camera.update();
  EXPECT_NEAR(camera.distance(), 9.5 / 0.95 / 0.95, 1e-9);

  camera.setMoveMode(true);
  camera.beginDrag(PointerButton::Left);
  EXPECT_EQ(camera.dragMode(), DragMode::Pan);
  const double distance = camera.distance();
  camera.drag(100, 0, 800);
  settle(camera);
  EXPECT_NEAR(camera.distance(), distance, 1e-6);  // panning keeps the distance
  EXPECT_NE(camera.target(), glm::dvec3(0, 0.2, 0));
  camera.setMoveMode(false);
  camera.beginDrag(PointerButton::Left);
  EXPECT_EQ(camera.dragMode(), DragMode::Rotate);
}

TEST(OrbitCamera, FramingFliesSmoothlyToTheSphereWithinTheLimits) {
  struct Case {
    glm::dvec3 centre;
    double radius, aspect, distance;
  };
  // 42 degrees high: the sphere fits the narrower field, distance = radius / sin(half angle).
  const double halfVertical = glm::radians(21.0);
  const double halfHorizontalTall = std::atan(std::tan(halfVertical) * 0.5);
  for (const Case& c : {Case{{1, 0.3, -0.5}, 2, 1.6, 2 / std::sin(halfVertical)},
                        Case{{0, 0.2, 0}, 2, 0.5, 2 / std::sin(halfHorizontalTall)},
                        Case{{0, 0, 0}, 0.1, 1.6, 3.2},    // never closer than the limit
                        Case{{0, 0, 0}, 40, 1.6, 16}}) {  // nor farther
    OrbitCamera camera;
    const glm::dvec3 direction = glm::normalize(camera.position() - camera.target());
    camera.frameSphere(c.centre, c.radius, c.aspect);
    ASSERT_TRUE(camera.flying());
    camera.update(OrbitCamera::kFlightSeconds / 3);
    // Under way: part of the way there.
    EXPECT_TRUE(camera.flying());
    EXPECT_LE(glm::distance(camera.target(), c.centre),
              glm::distance(CameraSettings{}.initialTarget, c.centre) + 1e-9);
    for (int i = 0; i < 10; ++i) camera.update(OrbitCamera::kFlightSeconds / 3);
    EXPECT_FALSE(camera.flying());
    EXPECT_LT(glm::distance(camera.target(), c.centre), 1e-9);
    EXPECT_NEAR(camera.distance(), c.distance, 1e-9);
    // It looks from where it looked before.
    EXPECT_LT(glm::distance(glm::normalize(camera.position() - camera.target()), direction), 1e-9);
  }
}

TEST(OrbitCamera, ADragOrACommandEndsTheFlight) {
  OrbitCamera camera;
  camera.frameSphere({2, 0, 2}, 1, 1.6);
  camera.update(0.05);
  camera.beginDrag(PointerButton::Left);
  EXPECT_FALSE(camera.flying());
  camera.frameSphere({2, 0, 2}, 1, 1.6);
  camera.command("reset-view");
  EXPECT_FALSE(camera.flying());
  EXPECT_EQ(camera.target(), CameraSettings{}.resetTarget);
}

TEST(OrbitCamera, PinchSpreadBringsTheCameraCloser) {
  OrbitCamera camera = cameraAt(8);
  camera.pinch(2);  // fingers twice as far apart: half the distance
  settle(camera);
  EXPECT_NEAR(camera.distance(), 4, 1e-9);
  camera.pinch(0.1);
  settle(camera);
  EXPECT_NEAR(camera.distance(), 16, 1e-9);  // within the limits
}

}  // namespace
}  // namespace vw
