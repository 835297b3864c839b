// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/shift_register.h"

#include <cstddef>

namespace vw {
namespace {

// Bit positions of the held inputs, in the order of kShiftRegisterInputs. `oe` is bit 4, the 0x10
// that outputsEnabled tests.
constexpr std::size_t kData = 0, kShiftClock = 1, kStorageClock = 2, kReset = 3;

bool bit(std::uint8_t byte, std::size_t n) { return (byte >> n) & 1U; }

// Element names of the outputs: the pin, "+" driving high or "-" driving low.
constexpr std::array<std::string_view, 9> kHighNames = {"q0+", "q1+", "q2+", "q3+", "q4+",
                                                        "q5+", "q6+", "q7+", "q7s+"};
constexpr std::array<std::string_view, 9> kLowNames = {"q0-", "q1-", "q2-", "q3-", "q4-",
                                                       "q5-", "q6-", "q7-", "q7s-"};

// A high output is a 50 Ω branch from vcc to the pin, a low one a branch from the pin to gnd.
// Index 8 names the serial output.
void addOutput(PinBranches& branches, std::size_t index, std::string_view pin, bool high) {
  if (high)
    branches.push_back({"vcc", pin, kShiftRegisterOutputOhms, std::nullopt, kHighNames[index]});
  else
    branches.push_back({pin, "gnd", kShiftRegisterOutputOhms, std::nullopt, kLowNames[index]});
}

}  // namespace

ShiftRegisterLevels shiftRegisterLevels(const std::function<double(std::string_view)>& volts) {
  const double gnd = volts("gnd");
  ShiftRegisterLevels levels;
  for (std::size_t i = 0; i < kShiftRegisterInputs.size(); ++i)
    levels.inputs[i] = volts(kShiftRegisterInputs[i]) - gnd;
  levels.supply = volts("vcc") - gnd;
  return levels;
}

ShiftRegisterState shiftRegisterNext(const ShiftRegisterState& state,
                                     const ShiftRegisterLevels& levels) {
  // Below the least supply the default state is returned, with both registers cleared and every
  // input held low. A high clock on the next powered call therefore counts as a rising edge.
  if (levels.supply < kShiftRegisterLeastSupply) return {};
  std::uint8_t inputs = state.inputs;
  for (std::size_t i = 0; i < levels.inputs.size(); ++i) {
    const bool was = bit(state.inputs, i);
    const double v = levels.inputs[i];
    // The inputs have hysteresis. A held high drops only at or below 0.3 of the supply, and a held
    // low rises only at or above 0.7. At 5 V an input at 2.5 V keeps its level.
    const bool high = was ? v > kShiftRegisterLowFraction * levels.supply
                          : v >= kShiftRegisterHighFraction * levels.supply;
    inputs = static_cast<std::uint8_t>(high ? inputs | (1U << i) : inputs & ~(1U << i));
  }
  auto rises = [&](std::size_t i) { return !bit(state.inputs, i) && bit(inputs, i); };
  ShiftRegisterState next = state;
  next.inputs = inputs;
  if (rises(kStorageClock)) next.storage = state.shift;
  // `mr` low clears the shift stage whatever the shift clock does. Otherwise a rise shifts left:
  // q0 takes `ds` as held before this call, and the old q7 drops off in the 8-bit cast.
  if (!bit(inputs, kReset))
    next.shift = 0;
  else if (rises(kShiftClock))
    next.shift = static_cast<std::uint8_t>((state.shift << 1) | (bit(state.inputs, kData) ? 1 : 0));
  return next;
}

std::array<double, 5> shiftRegisterMargins(const ShiftRegisterState& state,
                                           const ShiftRegisterLevels& levels) {
  std::array<double, 5> margins{};
  for (std::size_t i = 0; i < levels.inputs.size(); ++i)
    margins[i] = bit(state.inputs, i)
                     ? levels.inputs[i] - kShiftRegisterLowFraction * levels.supply
                     : kShiftRegisterHighFraction * levels.supply - levels.inputs[i];
  return margins;
}

std::string shiftRegisterOutputText(const ShiftRegisterState& state) {
  if (!state.outputsEnabled()) return "outputs off";
  std::string text = "outputs ";
  // Counts q down from 7 to 0, so the text reads q7 first.
  for (std::size_t q = 8; q-- > 0;) text += bit(state.storage, q) ? '1' : '0';
  return text;
}

PinBranches shiftRegisterBranches(const ShiftRegisterState& state) {
  // The supply leak always comes first. The parallel outputs join only while enabled, and q7s, bit
  // 7 of the shift stage, always drives.
  PinBranches branches = {{"vcc", "gnd", kShiftRegisterSupplyOhms, std::nullopt, "supply"}};
  if (state.outputsEnabled())
    for (std::size_t q = 0; q < kShiftRegisterOutputs.size(); ++q)
      addOutput(branches, q, kShiftRegisterOutputs[q], bit(state.storage, q));
  addOutput(branches, 8, kShiftRegisterSerialOut, bit(state.shift, 7));
  return branches;
}

}  // namespace vw
