// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hobby micro servo (SG90 figures): its signal input is high-impedance; the width of
// each high pulse, measured between the signal's crossings of half its supply, sets the
// angle the horn turns to (544 µs 0°, 2400 µs 180°, linear, clamped outside), at 60° per
// 0.1 s; it holds its angle without pulses and stands at 90° at power-on. It draws a few mA
// idle and a few hundred while it turns. Shared by the operating point, the transient, the
// live bench and the SPICE export (a load: its supply current as a resistor, the signal
// input 1 MΩ to gnd).

#include <optional>

namespace vw {

inline constexpr double kServoShortestPulse = 544e-6;  // s, 0°
inline constexpr double kServoLongestPulse = 2400e-6;  // s, 180°
inline constexpr double kServoRange = 180;             // degrees
inline constexpr double kServoRestAngle = 90;          // at power-on
inline constexpr double kServoSpeed = 600;             // degrees per second: 60° per 0.1 s
// SG90 specification at 4.8 V: idle current 6 mA, running (no load) 220 mA.
inline constexpr double kServoIdleOhms = 4.8 / 6e-3;
inline constexpr double kServoRunningOhms = 4.8 / 220e-3;
inline constexpr double kServoSignalOhms = 1e6;
// Below this supply its electronics do not read pulses.
inline constexpr double kServoLeastSupply = 3;

// The angle a pulse of this width asks for.
double servoTarget(double pulseSeconds);

// The horn's motion: from `angle` at time `since` toward `target` at the servo's speed.
struct ServoMotion {
  double angle = kServoRestAngle;
  double since = 0;
  double target = kServoRestAngle;
  std::optional<double> rise;  // when the pulse being measured began

  double angleAt(double t) const;
  bool movingAt(double t) const { return angleAt(t) != target; }
  // When the horn reaches its target; none when it is there.
  std::optional<double> arrival() const;
  // From time t on, toward a new target.
  void turnToward(double newTarget, double t);
};

}  // namespace vw
