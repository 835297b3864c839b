// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 555 timer (NE555 figures): a divider of three 5 kΩ resistors sets the comparators at
// 2/3 and 1/3 of vcc (`ctrl` is the upper tap), a set-reset latch drives the output and the
// discharge transistor. Shared by the operating point, the transient and the SPICE export.

#include <functional>
#include <string_view>

#include "sim/pin_branch.h"

namespace vw {

inline constexpr double kTimer555DividerOhms = 5000;
// Quiescent current besides the divider: 3 mA in all at 5 V, 9 mA at 15 V (datasheet 3 / 10).
inline constexpr double kTimer555QuiescentOhms = 1800;
inline constexpr double kTimer555ResetVolts = 0.7;
// Output high about vcc - 1.7 V (Darlington source); low about 0.1 V at 5 mA (sink).
inline constexpr double kTimer555HighDrop = 1.65;
inline constexpr double kTimer555HighOhms = 5;
inline constexpr double kTimer555LowDrop = 0.05;
inline constexpr double kTimer555LowOhms = 10;
inline constexpr double kTimer555DischargeOhms = 18;  // about 0.15 V at 8 mA

// Pin voltages against the chip's `gnd`.
struct Timer555Levels {
  double trigger = 0;
  double threshold = 0;
  double control = 0;
  double reset = 0;
};

// The levels from the pins' voltages (by pin name).
Timer555Levels timer555Levels(const std::function<double(std::string_view)>& volts);

// The latch after these levels: reset below 0.7 V forces it low; a trigger below half the
// control voltage sets it (and wins over the threshold); a threshold above the control voltage
// clears it; otherwise it holds.
bool timer555Next(bool high, const Timer555Levels& levels);
// How far the levels are from changing the latch: positive while it holds, crossing 0 where
// it flips (a continuous function of the levels, for finding the crossing in time).
double timer555Margin(bool high, const Timer555Levels& levels);

// The branches inside the chip with its output high or low: divider, supply current, and
// the output stage and discharge transistor of that state.
PinBranches timer555Branches(bool high);
// Only the branches that differ between the two states.
PinBranches timer555StateBranches(bool high);

}  // namespace vw
