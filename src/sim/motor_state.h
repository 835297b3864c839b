// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A DC motor's speed, back-EMF and lagged current from the voltage across it.

#include "model/catalogue.h"

namespace vw {

struct MotorState {
  double voltage = 0;  // Vm = V(a) - V(b)
  double current = 0;  // Im, the lagged current (before the energised test)
  double stallCurrent = 0;
  double backEmf = 0;
  double inductance = 0;
  double timeConstant = 0;
  double speed = 0;  // before the energised test
  bool energised = false;
};

// The current lags its target as a first-order lag of the model's time constant over the
// given seconds, starting from the previous current's magnitude.
MotorState motorState(const MotorModel& model, double vm, double previousCurrent, double seconds);

}  // namespace vw
