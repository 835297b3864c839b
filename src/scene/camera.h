// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The stage's perspective camera and its orbit control: rotate, pan and dolly around a
// target, with damped motion and limits on the polar angle and the distance.

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <optional>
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

  // Two fingers: the distance divided by how far they spread (2: twice as close), and a pan
  // by the pixels their midpoint moved.
  void pinch(double spread);
  void panBy(double dxPixels, double dyPixels, double viewportHeight);

  // A smooth flight that frames a sphere in a view of the given aspect, keeping the direction
  // the camera looks from; the distance stays within the limits. Any drag or command ends it.
  static constexpr double kFlightSeconds = 0.45;
  void frameSphere(const glm::dvec3& centre, double radius, double aspect);
  // The same flight to a point, keeping the view's angle, coming as close as the distance when
  // the camera stands farther away.
  void glideTo(const glm::dvec3& point, double closeDistance);
  bool flying() const { return flight_.has_value(); }

  // One frame of damped motion and of a flight; false once the camera has come to rest.
  bool update(double dt = 1.0 / 60);

 private:
  void rotate(double left, double up);
  void dolly(double scale);
  void applyLimits(double radius, double theta, double phi);
  void flyTo(const glm::dvec3& target, double distance);

  CameraSettings settings_;
  glm::dvec3 position_;
  glm::dvec3 target_;
  double thetaDelta_ = 0;
  double phiDelta_ = 0;
  glm::dvec3 panOffset_{0};
  double scale_ = 1;
  DragMode drag_ = DragMode::None;
  bool moveMode_ = false;
  struct Flight {
    glm::dvec3 fromTarget, toTarget;
    double fromDistance, toDistance;
    double elapsed = 0;
  };
  std::optional<Flight> flight_;
};

}  // namespace vw
