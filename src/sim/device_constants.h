// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Device figures that more than one step of an evaluation needs.

namespace vw {

inline constexpr double kMcuCoreLoad = 5 / 9.2e-3;  // ohms: 9.2 mA at 5 V
inline constexpr double kRelayPullIn = 2.5;         // coil volts that close the contacts

}  // namespace vw
