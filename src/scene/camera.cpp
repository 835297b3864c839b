// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/camera.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <numbers>

namespace vw {
namespace {

// Spherical coordinates about the target, y up: radius, theta about y (from +z), phi from +y.
struct Spherical {
  double radius, theta, phi;
};

// A zero offset has no direction and maps to all zeros. theta = atan2(x, z) puts +z at theta 0.
// The cosine is clamped because rounding could otherwise push acos out of its domain and give NaN.
Spherical toSpherical(const glm::dvec3& v) {
  const double r = glm::length(v);
  if (r == 0) return {0, 0, 0};
  return {r, std::atan2(v.x, v.z), std::acos(std::clamp(v.y / r, -1.0, 1.0))};
}

// Inverse of toSpherical: radius 2, phi π/2 and theta 0 give (0, 0, 2).
glm::dvec3 fromSpherical(const Spherical& s) {
  const double sp = std::sin(s.phi);
  return {s.radius * sp * std::sin(s.theta), s.radius * std::cos(s.phi),
          s.radius * sp * std::cos(s.theta)};
}

}  // namespace

// The camera starts at the initial target, but reset-view goes to resetTarget, and the two may
// differ.
OrbitCamera::OrbitCamera(CameraSettings settings)
    : settings_(settings), position_(settings.initialPosition), target_(settings.initialTarget) {}

double OrbitCamera::distance() const { return glm::distance(position_, target_); }
double OrbitCamera::polarAngle() const { return toSpherical(position_ - target_).phi; }

glm::mat4 OrbitCamera::viewMatrix() const {
  return glm::lookAt(glm::vec3(position_), glm::vec3(target_), glm::vec3(0, 1, 0));
}

glm::mat4 OrbitCamera::projectionMatrix(double aspect) const {
  return glm::perspective(static_cast<float>(glm::radians(settings_.fovDegrees)),
                          static_cast<float>(aspect), static_cast<float>(settings_.near),
                          static_cast<float>(settings_.far));
}

// Any press cancels a running flight. In move mode the left button pans instead of rotating.
void OrbitCamera::beginDrag(PointerButton button) {
  flight_.reset();
  switch (button) {
    case PointerButton::Left:
      drag_ = moveMode_ ? DragMode::Pan : DragMode::Rotate;
      break;
    case PointerButton::Middle:
      drag_ = DragMode::Dolly;
      break;
    case PointerButton::Right:
      drag_ = DragMode::Pan;
      break;
  }
}

// The height is floored at 1 so a collapsed viewport cannot divide by zero. A dolly drag uses only
// the sign of dy: each event is one wheel step whatever its size, and a downward drag (dy > 0)
// multiplies the distance by 1 / wheelStep, about 1.053 with the default 0.95.
void OrbitCamera::drag(double dx, double dy, double viewportHeight) {
  const double h = std::max(1.0, viewportHeight);
  switch (drag_) {
    case DragMode::Rotate:
      // The full height of the view turns the camera once around.
      rotate(2 * std::numbers::pi * dx / h, 2 * std::numbers::pi * dy / h);
      break;
    case DragMode::Pan:
      panBy(dx, dy, h);
      break;
    case DragMode::Dolly:
      if (dy > 0)
        dolly(1 / settings_.wheelStep);
      else if (dy < 0)
        dolly(settings_.wheelStep);
      break;
    case DragMode::None:
      break;
  }
}

void OrbitCamera::endDrag() { drag_ = DragMode::None; }

// The distance factor is wheelStep^steps. With 0.95, two steps give 0.9025 (closer) and negative
// steps move the camera away. The factor waits in scale_ until update.
void OrbitCamera::wheel(double steps) {
  if (steps == 0) return;
  dolly(std::pow(settings_.wheelStep, steps));
}

// Reset restores the initial position exactly and returns before any limits apply. An unknown name
// returns false, but it still ends a flight.
bool OrbitCamera::command(std::string_view name) {
  flight_.reset();
  if (name == "zoom-in") {
    dolly(settings_.commandStep);
  } else if (name == "zoom-out") {
    dolly(1 / settings_.commandStep);
  } else if (name == "reset-view") {
    position_ = settings_.initialPosition;
    target_ = settings_.resetTarget;
    thetaDelta_ = phiDelta_ = 0;
    panOffset_ = glm::dvec3(0);
    scale_ = 1;
    drag_ = DragMode::None;
    return true;
  } else {
    return false;
  }
  // Distance changes take effect at once, so a command is never lost to damping.
  const Spherical s = toSpherical(position_ - target_);
  // The pending scale, including any wheel steps not yet applied, acts on the radius now and is
  // clamped to the distance limits. Pending rotation and pan are left for update to damp.
  applyLimits(s.radius * scale_, s.theta, s.phi);
  scale_ = 1;
  return true;
}

// Rotations only accumulate here, negated; update consumes them a fraction per frame.
void OrbitCamera::rotate(double left, double up) {
  thetaDelta_ -= left;
  phiDelta_ -= up;
}

// A spread of 2 gives dolly(0.5), which halves the distance; a spread of zero or less is ignored.
void OrbitCamera::pinch(double spread) {
  if (spread <= 0) return;
  flight_.reset();
  dolly(1 / spread);
}

// A distance of radius / sin(half) puts the sphere's tangent lines on the edges of the narrower
// field. For example, fov 42° and aspect 1 give half = 21°, and radius 1 gives about 2.79, which
// flyTo then clamps to the minimum 3.2. The aspect is floored at 1e-3, and a negative radius
// counts as 0.
void OrbitCamera::frameSphere(const glm::dvec3& centre, double radius, double aspect) {
  // The sphere fits the narrower of the two fields of view.
  const double halfVertical = glm::radians(settings_.fovDegrees) / 2;
  const double halfHorizontal = std::atan(std::tan(halfVertical) * std::max(aspect, 1e-3));
  const double half = std::min(halfVertical, halfHorizontal);
  flyTo(centre, std::max(radius, 0.0) / std::sin(half));
}

// The min means the camera only comes closer or keeps its distance, never backs away.
void OrbitCamera::glideTo(const glm::dvec3& point, double closeDistance) {
  flyTo(point, std::min(distance(), closeDistance));
}

// Pending damped motion is cleared so it does not resume when the flight ends. The parameter
// shadows the method, hence this->distance() for the starting distance.
void OrbitCamera::flyTo(const glm::dvec3& target, double distance) {
  thetaDelta_ = phiDelta_ = 0;
  panOffset_ = glm::dvec3(0);
  scale_ = 1;
  flight_ = Flight{target_, target, this->distance(),
                   std::clamp(distance, settings_.minDistance, settings_.maxDistance), 0};
}

// At the target's distance the half-height of the view in world units is distance · tan(fov/2), so
// dragging the full viewport height moves twice that. The right vector comes from forward × world
// up, which needs forward not to be vertical; the default polar limits keep it away from straight
// down.
void OrbitCamera::panBy(double dx, double dy, double h) {
  // Pixels to world units at the target's distance, in the screen plane.
  const glm::dvec3 offset = position_ - target_;
  const double targetDistance =
      glm::length(offset) * std::tan(glm::radians(settings_.fovDegrees) / 2);
  const glm::dvec3 forward = glm::normalize(-offset);
  const glm::dvec3 right = glm::normalize(glm::cross(forward, glm::dvec3(0, 1, 0)));
  const glm::dvec3 up = glm::cross(right, forward);
  panOffset_ += -right * (2 * dx * targetDistance / h) + up * (2 * dy * targetDistance / h);
}

// Scale factors multiply until update or command applies them and resets scale_ to 1.
void OrbitCamera::dolly(double scale) { scale_ *= scale; }

// Only the radius and the polar angle are clamped; theta is free. The position is rebuilt around
// the current target.
void OrbitCamera::applyLimits(double radius, double theta, double phi) {
  Spherical s{std::clamp(radius, settings_.minDistance, settings_.maxDistance), theta,
              std::clamp(phi, settings_.minPolar, settings_.maxPolar)};
  position_ = target_ + fromSpherical(s);
}

// During a flight the ease is a cubic ease-out (u = 0.5 gives 0.875). The direction is read again
// from the current position each frame, which keeps the angle the camera looks from. The method
// returns true on every flight frame, including the last.
bool OrbitCamera::update(double dt) {
  if (flight_) {
    Flight& f = *flight_;
    f.elapsed += dt;
    const double u = std::min(1.0, f.elapsed / kFlightSeconds);
    const double ease = 1 - std::pow(1 - u, 3);  // fast start, gentle arrival
    const glm::dvec3 direction = glm::normalize(position_ - target_);
    target_ = glm::mix(f.fromTarget, f.toTarget, ease);
    position_ = target_ + direction * glm::mix(f.fromDistance, f.toDistance, ease);
    if (u >= 1) flight_.reset();
    return true;
  }
  // The offset s is taken before the target moves, so the position follows the panned target with
  // the same offset. Each frame applies the fraction f of the pending rotation and pan and all of
  // the scale, and the remainders shrink by (1 - f); with f = 0.08, about 0.92^60 ≈ 0.7% is left
  // after 60 frames.
  const double f = settings_.dampingFactor;
  const Spherical s = toSpherical(position_ - target_);
  target_ += panOffset_ * f;
  applyLimits(s.radius * scale_, s.theta + thetaDelta_ * f, s.phi + phiDelta_ * f);
  scale_ = 1;
  thetaDelta_ *= 1 - f;
  phiDelta_ *= 1 - f;
  panOffset_ *= 1 - f;
  // The damping never quite ends; once what is left would move the view by far less than a
  // pixel, it is taken at once and the camera rests (the frames stop).
  constexpr double kUnseen = 1e-5;  // radians, and world units of panning
  const bool moving = std::abs(thetaDelta_) > kUnseen || std::abs(phiDelta_) > kUnseen ||
                      glm::length(panOffset_) > kUnseen;
  if (!moving && (thetaDelta_ != 0 || phiDelta_ != 0 || panOffset_ != glm::dvec3(0))) {
    const Spherical rest = toSpherical(position_ - target_);
    target_ += panOffset_;
    applyLimits(rest.radius, rest.theta + thetaDelta_, rest.phi + phiDelta_);
  }
  // The remainders are zeroed so that the next frames start from rest.
  if (!moving) {
    thetaDelta_ = phiDelta_ = 0;
    panOffset_ = glm::dvec3(0);
  }
  return moving;
}

}  // namespace vw
