// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The working state of one evaluation, shared by its steps (internal to the simulator).

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "model/board.h"
#include "model/circuit.h"
#include "sim/netlist.h"
#include "sim/opamp.h"
#include "sim/pin_branch.h"
#include "sim/shift_register.h"
#include "sim/simulate.h"
#include "sim/simulation_result.h"

namespace vw {

struct Evaluation {
  const Board& board;
  const CircuitRecord& circuit;
  const SimulationInput& input;
  Nets nets;
  TerminalNets terminals;
  bool shorted = false;
  std::vector<NetworkElement> elements;
  Solution solution;
  HoleValues holes;  // hole voltages once the solution in force is settled
  SimulationResult result;
  // The op-amps' output modes by part id (absent: linear), and whether the network is the
  // transient's, where each amplifier's internal voltage is a stored quantity of its own.
  OpAmpModes opampModes;
  bool inTime = false;
  // The shift registers' states by part id (absent: as at power-on).
  ShiftRegisterStates shiftRegisters;
  // The servos whose horn turns (in time).
  std::unordered_set<std::string> turningServos;

  bool bothTerminals() const { return terminals.positive && terminals.negative; }
  // The net of a pin's hole; none when unset or off the board.
  std::optional<int> pinNet(const Part& part, std::string_view pin) {
    return nets.netOf(part.pins.hole(pin));
  }
  // The hole voltage of a pin, 0 when unset or off the board.
  double volts(const Part& part, std::string_view pin) const {
    return holes.at(part.pins.hole(pin));
  }
  // Appends the element between two pins when both lie on the board.
  bool addElement(const Part& part, std::string_view pinA, std::string_view pinB, double resistance,
                  std::optional<double> forwardVoltage, std::string id);
};

// The network elements of the ordinary kinds, and of the switching kinds in their state.
void appendPartElements(Evaluation& ev, const Part& part);
// The record and current of one LED element (an LED, or a die or segment of a multi-LED part).
void recordLedElement(Evaluation& ev, const std::string& id, double vd, double vf);
// Thyristor, triac and diac elements; false for any other kind.
bool appendSwitchingElements(Evaluation& ev, const Part& part);
// Thyristor, triac and diac records; false for any other kind.
bool recordSwitchingPart(Evaluation& ev, const Part& part);
// A running motor's current keeps triggered thyristors and triacs conducting.
void carryMotorCurrent(Evaluation& ev);
// The elements of the chips with a state of their own, in the state held from the previous
// evaluation; false for any other kind.
bool appendChipElements(Evaluation& ev, const Part& part);
// A chip whose state the first solve's levels change: the ids of the elements of its old
// state, and the branches of its new one.
struct ChipChange {
  std::vector<std::string> dropped;
  PinBranches added;
};
std::optional<ChipChange> switchChip(const Evaluation& ev, const Part& part,
                                     const std::function<double(std::string_view)>& volts);
// The op-amps' output modes settled against the network, re-solving as they change.
void settleOpAmps(Evaluation& ev);
// Records of the chips; false for any other kind.
bool recordChipPart(Evaluation& ev, const Part& part);
// Relay contacts, gate triggers and breakover from the first solve; then the second solve.
void switchAndResolve(Evaluation& ev);
// Per-part records of the ordinary kinds and of the switching kinds, then the motor carry.
void recordParts(Evaluation& ev);
// 3.3 V outputs of powered microcontrollers, read into the hole voltages.
void applyRegulatorOutputs(Evaluation& ev);
// Microcontrollers, displays, budgets, supply current, burned parts and warnings.
void recordSupply(Evaluation& ev);

}  // namespace vw
