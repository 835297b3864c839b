// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The simulator's entry points: one DC operating point of a circuit on a board.

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "model/board.h"
#include "model/circuit.h"
#include "sim/motor_state.h"
#include "sim/nodal_solver.h"
#include "sim/simulation_result.h"

namespace vw {

// What an evaluation reads besides the circuit record (parts, wires, supply voltage and clips).
struct SimulationInput {
  bool powerOn = true;
  std::unordered_set<std::string> prevLatched;  // thyristors and triacs conducting before
  std::unordered_map<std::string, double> prevMotorCurrents;  // amperes
};

// An LED's record for the current through it: on, brightness, overcurrent.
LedRecord ledRecord(std::string id, double current);

// A motor's record for its state.
MotorRecord motorRecord(std::string id, const MotorState& state);

// With the power off, the empty result.
SimulationResult simulateCircuit(const Board& board, const CircuitRecord& circuit,
                                 const SimulationInput& input);

// The network of an evaluation's first solve, with the solution that settled it; none when
// no solve takes place (power off, a terminal unset, or the clips shorted).
struct FirstSolve {
  Network network;
  Solution solution;
  Nets nets;
};
std::optional<FirstSolve> firstSolve(const Board& board, const CircuitRecord& circuit,
                                     const SimulationInput& input);

// The latches and motor currents a powered evaluation carries over from the previous result.
SimulationInput carryOver(bool powerOn, const SimulationResult* previous);

// What the editor calls after every change: simulateCircuit with the previous result's carry.
SimulationResult evaluateCircuit(const Board& board, const CircuitRecord& circuit, bool powerOn,
                                 const SimulationResult* previous);

}  // namespace vw
