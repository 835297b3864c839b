// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// When a resistor is past its ratings: power, voltage, and the absolute current limit.

#include <algorithm>
#include <cmath>

#include "model/circuit.h"

namespace vw {

inline constexpr double kResistorCurrentLimit = 0.05;  // amperes, whatever the ratings

struct ResistorStress {
  double current = 0;  // magnitude, A
  double drop = 0;     // magnitude of the voltage across it, V
  double resistance = 0;
  double powerRating = 0;
  double voltageRating = 0;

  double power() const { return current * current * resistance; }
  bool overPower() const {
    return power() > powerRating || current > std::sqrt(powerRating / resistance);
  }
  bool overVoltage() const { return drop > voltageRating; }
  bool overCurrent() const { return current > kResistorCurrentLimit; }
  bool overstressed() const { return overPower() || overVoltage() || overCurrent(); }
};

// The ratings a resistor part carries (with their defaults and floors) against what it carries.
inline ResistorStress resistorStress(const Part& part, double current, double drop) {
  return ResistorStress{std::fabs(current), std::fabs(drop),
                        std::max(0.001, part.props.numberOr("resistance", 1000)),
                        std::max(0.001, part.props.numberOr("powerRating", 0.25)),
                        std::max(0.1, part.props.numberOr("voltageRating", 200))};
}

}  // namespace vw
