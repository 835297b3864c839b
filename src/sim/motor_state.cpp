// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/motor_state.h"

#include <algorithm>
#include <cmath>

namespace vw {

MotorState motorState(const MotorModel& model, double vm, double previousCurrent,
                      double seconds) {
  double vr = model.ratedVoltage;
  // The floors keep the time constant and the stall current finite when the model gives zero
  // resistance or inductance.
  double r = std::max(model.resistance, 0.001);
  double l = std::max(model.inductance, 1e-6);
  double i0 = model.noLoadCurrent;

  double u = std::fabs(vm);
  double tau = l / r;
  double stall = u / r;
  double previous = std::fabs(previousCurrent);
  // This is the fraction of the gap to the target that the current closes in `seconds`. At seconds
  // = tau, k = 1 − e^−1 ≈ 0.63. At 0 seconds the current stays at the previous magnitude, unless
  // the no-load floor is higher.
  double k = 1 - std::exp(-seconds / std::max(tau, 1e-6));

  double speed = u >= 0.08 * vr ? std::min(1.0, u / vr) : 0;
  double emf = 0;
  double current = 0;
  auto settle = [&] {
    emf = speed * vr * 0.95;
    double target = std::max(0.0, (u - emf) / r);
    double lagged = previous + (target - previous) * k;
    current = std::max(i0 * speed, lagged);
  };
  settle();
  // A second pass lowers speed by up to a quarter as the current nears stall. The recomputed
  // back-EMF is then lower, so the target current rises.
  if (speed > 0 && stall > 1e-6) {
    double load = std::min(1.0, current / stall);
    speed = std::clamp(u / vr * (1 - 0.25 * load), 0.0, 1.0);
    settle();
  }
  bool energised = u >= 0.12 * vr || current >= 0.5 * i0 || current >= 0.015;
  return {vm, current, stall, emf, l, tau, speed, energised};
}

}  // namespace vw
