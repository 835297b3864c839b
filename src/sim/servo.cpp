// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/servo.h"

#include <algorithm>
#include <cmath>

namespace vw {

double servoTarget(double pulseSeconds) {
  // Linear between the two pulse widths and clamped outside them: 1472 µs gives (1472 − 544) /
  // 1856 = 0.5, so 90°.
  const double share =
      (pulseSeconds - kServoShortestPulse) / (kServoLongestPulse - kServoShortestPulse);
  return std::clamp(share, 0.0, 1.0) * kServoRange;
}

double ServoMotion::angleAt(double t) const {
  // Travel grows at 600°/s from `since`; times before `since` give no travel.
  const double reach = kServoSpeed * std::max(0.0, t - since);
  if (std::fabs(target - angle) <= reach + 1e-9) return target;  // arrived, to rounding
  return angle + std::copysign(reach, target - angle);
}

std::optional<double> ServoMotion::arrival() const {
  if (angle == target) return std::nullopt;
  return since + std::fabs(target - angle) / kServoSpeed;
}

void ServoMotion::turnToward(double newTarget, double t) {
  // The angle reached by t is stored before `since` moves, so the new target is approached from
  // where the horn actually is.
  angle = angleAt(t);
  since = t;
  target = newTarget;
}

}  // namespace vw
