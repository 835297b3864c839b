// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 8-bit shift register with output latches (74HC595 figures): CMOS inputs switching at
// 0.7 and 0.3 of vcc (holding their level between), a shift stage clocked by `shcp`'s rising
// edge, a storage register loaded from it on `stcp`'s rising edge, `mr` low clearing the
// shift stage, `oe` high floating q0 … q7 (q7s, the shift stage's last bit, always drives).
// Each output is a source behind about 50 Ω to vcc or gnd. Shared by the operating point,
// the transient and the SPICE export.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "sim/pin_branch.h"

namespace vw {

inline constexpr double kShiftRegisterHighFraction = 0.7;  // VIH 3.15 V at 4.5 V
inline constexpr double kShiftRegisterLowFraction = 0.3;   // VIL 1.35 V at 4.5 V
// 4.5 V: VOH 4.18 V at −6 mA and VOL 0.26 V at 6 mA, about 50 Ω either way.
inline constexpr double kShiftRegisterOutputOhms = 50;
// The quiescent current, 8 µA at most at 6 V, as a leak across the supply.
inline constexpr double kShiftRegisterSupplyOhms = 6 / 8e-6;
// Below the least supply (2 V) the chip forgets its registers.
inline constexpr double kShiftRegisterLeastSupply = 2;

// The parallel outputs q0 … q7, the serial output, and the inputs in the order of
// ShiftRegisterLevels.
inline constexpr std::array<std::string_view, 8> kShiftRegisterOutputs = {
    "q0", "q1", "q2", "q3", "q4", "q5", "q6", "q7"};
inline constexpr std::string_view kShiftRegisterSerialOut = "q7s";
inline constexpr std::array<std::string_view, 5> kShiftRegisterInputs = {"ds", "shcp", "stcp",
                                                                          "mr", "oe"};

// The chip's state: its two registers (bit n is qn) and the level each input holds.
struct ShiftRegisterState {
  std::uint8_t shift = 0;
  std::uint8_t storage = 0;
  std::uint8_t inputs = 0;  // bit i: kShiftRegisterInputs[i] reads high
  bool outputsEnabled() const { return (inputs & 0x10) == 0; }
  friend bool operator==(const ShiftRegisterState&, const ShiftRegisterState&) = default;
};
// Held states by part id (absent: the power-on state, all low).
using ShiftRegisterStates = std::unordered_map<std::string, ShiftRegisterState>;

// Input voltages against `gnd`, in the order of kShiftRegisterInputs, and the supply.
struct ShiftRegisterLevels {
  std::array<double, 5> inputs{};
  double supply = 0;
};

// The levels from the pins' voltages (by pin name).
ShiftRegisterLevels shiftRegisterLevels(const std::function<double(std::string_view)>& volts);

// The state after these levels: the inputs cross their thresholds, then the clocks' rising
// edges act (the storage register takes the shift stage as it was before the same edge, so
// that tied clocks leave it one bit behind; the shift stage takes `ds` as it was held).
ShiftRegisterState shiftRegisterNext(const ShiftRegisterState& state,
                                     const ShiftRegisterLevels& levels);
// Per input, how far its voltage is from flipping the level it holds (positive while it
// holds, crossing 0 where it flips).
std::array<double, 5> shiftRegisterMargins(const ShiftRegisterState& state,
                                           const ShiftRegisterLevels& levels);

// "outputs " and q7 … q0 as 1 and 0, or "outputs off" while `oe` floats them.
std::string shiftRegisterOutputText(const ShiftRegisterState& state);

// The chip's branches in a state: the supply leak and each driven output toward its level.
PinBranches shiftRegisterBranches(const ShiftRegisterState& state);

}  // namespace vw
