// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/simulate.h"

#include <stdexcept>

#include "sim/evaluation.h"
#include "sim/nodal_solver.h"

namespace vw {

namespace {

// Nets, short-circuit test, elements and the first solve.
std::optional<Network> solveFirst(Evaluation& ev) {
  // Part elements are appended before the terminal check, so ev.elements fills even when no solve
  // follows. The clips count as shorted when both land on one net.
  ev.terminals = terminalNets(ev.nets, ev.circuit);
  ev.shorted = ev.bothTerminals() && *ev.terminals.positive == *ev.terminals.negative;
  for (const auto& part : ev.circuit.parts) appendPartElements(ev, part);
  if (!ev.bothTerminals() || ev.shorted) return std::nullopt;
  Network network{ev.nets.allNets(), ev.elements, *ev.terminals.positive, *ev.terminals.negative,
                  ev.circuit.psuVoltage};
  // An exception from the solver leaves an empty solution, and the network is still returned.
  try {
    ev.solution = solveNetwork(network);
  } catch (const std::exception&) {
    ev.solution = {};
  }
  return network;
}

}  // namespace

std::optional<FirstSolve> firstSolve(const Board& board, const CircuitRecord& circuit,
                                     const SimulationInput& input) {
  if (!input.powerOn) return std::nullopt;
  Evaluation ev{board, circuit, input, buildNets(board, circuit), {}, false, {}, {}, {}, {}, {}, false, {}, {}};
  auto network = solveFirst(ev);
  if (!network) return std::nullopt;
  // Moves the network, the solution and the nets out of the evaluation.
  return FirstSolve{std::move(*network), std::move(ev.solution), std::move(ev.nets)};
}

SimulationResult simulateCircuit(const Board& board, const CircuitRecord& circuit,
                                 const SimulationInput& input) {
  if (!input.powerOn) return {};
  Evaluation ev{board, circuit, input, buildNets(board, circuit), {}, false, {}, {}, {}, {}, {}, false, {}, {}};
  // The steps run in order: the first solve, then switching and re-solving, then op-amp settling,
  // all before hole voltages are read. The returned network is not needed here because ev holds
  // the state.
  solveFirst(ev);
  switchAndResolve(ev);
  settleOpAmps(ev);

  ev.holes = holeVoltages(ev.solution, ev.nets, {true, circuit.psuVoltage, ev.terminals});
  // Regulator outputs adjust the hole voltages before they are copied into the result.
  applyRegulatorOutputs(ev);
  ev.result.voltages = ev.holes;
  recordParts(ev);
  recordSupply(ev);
  ev.result.nodeCurrents = netCurrents(ev.elements, ev.solution, ev.nets);
  return std::move(ev.result);
}

SimulationInput carryOver(bool powerOn, const SimulationResult* previous) {
  SimulationInput input;
  input.powerOn = powerOn;
  // Without power or a previous result nothing carries over. Otherwise conducting thyristors,
  // conducting triacs and timers whose output is high all go into the one latched set, and each
  // motor's current carries over by id.
  if (!powerOn || !previous) return input;
  for (const auto& [id, scr] : previous->thyristors)
    if (scr.conducting) input.prevLatched.insert(id);
  for (const auto& [id, triac] : previous->triacs)
    if (triac.conducting) input.prevLatched.insert(id);
  for (const auto& [id, motor] : previous->motors) input.prevMotorCurrents[id] = motor.current;
  for (const auto& [id, timer] : previous->timers)
    if (timer.high) input.prevLatched.insert(id);
  return input;
}

SimulationResult evaluateCircuit(const Board& board, const CircuitRecord& circuit, bool powerOn,
                                 const SimulationResult* previous) {
  return simulateCircuit(board, circuit, carryOver(powerOn, previous));
}

}  // namespace vw
