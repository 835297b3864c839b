// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The stage's perspective camera and its orbit control: rotate, pan and dolly around a
// target, with damped motion and limits on the polar angle and the distance.

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <string_view>

namespace vw {

struct CameraSettings {
  double fovDegrees = 42;
  double near = 0.1;
  double far = 60;
  glm::dvec3 initialPosition{3.8, 4.4, 5.6};
  glm::dvec3 initialTarget{0, 0.2, 0};
  glm::dvec3 resetTarget{0, 0, 0};
  double dampingFactor = 0.08;
  double minPolar = 0.25;
  double maxPolar = 3.141592653589793 / 2.15;
  double minDistance = 3.2;
  double maxDistance = 16;
  double wheelStep = 0.95;
  double commandStep = 1.2;
};

enum class DragMode { None, Rotate, Pan, Dolly };
enum class PointerButton { Left, Middle, Right };

class OrbitCamera {
 public:
  explicit OrbitCamera(CameraSettings settings = {});

  const CameraSettings& settings() const { return settings_; }
  glm::dvec3 position() const { return position_; }
  glm::dvec3 target() const { return target_; }
  double distance() const;
  double polarAngle() const;

  glm::mat4 viewMatrix() const;
  glm::mat4 projectionMatrix(double aspect) const;

  // Pointer drags, in pixels, on a viewport of the given height.
  void beginDrag(PointerButton button);
  void drag(double dxPixels, double dyPixels, double viewportHeight);
  void endDrag();
  DragMode dragMode() const { return drag_; }
  // Wheel steps: positive when turned away from the user (closer).
  void wheel(double steps);
  void setMoveMode(bool active) { moveMode_ = active; }
  bool moveMode() const { return moveMode_; }
  // "zoom-in", "zoom-out", "reset-view"; "move-mode" goes through setMoveMode.
  bool command(std::string_view name);

  // Glides the target to the point, keeping the view's angle, and comes as close as the
  // distance when it stands farther away.
  void glideTo(const glm::dvec3& point, double closeDistance);

  // One frame of damped motion; false once the camera has come to rest.
  bool update();

 private:
  void rotate(double left, double up);
  void pan(double dxPixels, double dyPixels, double viewportHeight);
  void dolly(double scale);
  void applyLimits(double radius, double theta, double phi);

  CameraSettings settings_;
  glm::dvec3 position_;
  glm::dvec3 target_;
  double thetaDelta_ = 0;
  double phiDelta_ = 0;
  glm::dvec3 panOffset_{0};
  double scale_ = 1;
  DragMode drag_ = DragMode::None;
  bool moveMode_ = false;
};

}  // namespace vw
