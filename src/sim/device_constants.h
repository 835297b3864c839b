// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Device figures that more than one step of an evaluation needs.

namespace vw {

inline constexpr double kMcuCoreLoad = 5 / 9.2e-3;  // ohms: 9.2 mA at 5 V
inline constexpr double kRelayPullIn = 2.5;         // coil volts that close the contacts
inline constexpr double kRegulatorMinimumSupply = 4;  // the 3.3 V output needs this on vcc
inline constexpr double kRegulatorVolts = 3.3;
inline constexpr double kSupplyConductance = 1e9;  // the bench supply's 1 nΩ source resistance
inline constexpr double kForwardHoldMargin = 0.05;  // volts below Vf that an element holds on
inline constexpr double kDiodeCurrentLimit = 1;     // amperes a diode survives
inline constexpr double kLedResistance = 18;       // ohms in series with an LED's forward voltage
inline constexpr double kLedCurrentLimit = 0.025;   // amperes above which an LED burns
inline constexpr double kBuzzerCurrentLimit = 0.05;  // amperes above which a buzzer burns

// A forward-voltage element turns on at its forward voltage and holds 50 mV below it.
inline bool conductsNext(bool conducting, double vd, double vf) {
  return conducting ? vd >= vf - kForwardHoldMargin : vd >= vf;
}

}  // namespace vw
