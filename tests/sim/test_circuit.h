// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small circuit on a "standard-830" board with the clips on tp1 and tn1, for the tests.

#include <string>
#include <utility>

#include "model/board.h"
#include "model/circuit.h"
#include "sim/simulate.h"

namespace vw::test {

struct TestCircuit {
  CircuitRecord circuit;

  explicit TestCircuit(double volts = 5, std::string board = "standard-830") {
    circuit.boardId = std::move(board);
    circuit.psuVoltage = volts;
    circuit.psuPositive = "tp1";
    circuit.psuNegative = "tn1";
  }
  TestCircuit& part(std::string kind, std::string id, Pins pins, Props props = {}) {
    circuit.parts.push_back(
        Part{std::move(id), std::move(kind), std::move(pins), std::move(props)});
    return *this;
  }
  TestCircuit& wire(std::string a, std::string b) {
    circuit.wires.push_back(
        Wire{"w" + std::to_string(circuit.wires.size()), std::move(a), std::move(b), "red"});
    return *this;
  }
  // A 555 across the channel at columns 20 to 23 (GND, TRIG, OUT, RESET in row F; CTRL, THR,
  // DIS, VCC in row E), its GND, VCC and RESET wired to the rails.
  TestCircuit& powered555(std::string id) {
    return part("timer555", std::move(id),
                {{"gnd", "F20"}, {"trig", "F21"}, {"out", "F22"}, {"reset", "F23"},
                 {"ctrl", "E23"}, {"thr", "E22"}, {"dis", "E21"}, {"vcc", "E20"}})
        .wire("J20", "tn20")
        .wire("A20", "tp20")
        .wire("J23", "tp23");
  }
  Part& find(const std::string& id) {
    for (auto& p : circuit.parts)
      if (p.id == id) return p;
    throw std::out_of_range(id);
  }
  const Board& board() const { return Board::forPreset(circuit.boardId); }
  SimulationResult run(const SimulationInput& input = {}) const {
    return simulateCircuit(board(), circuit, input);
  }
  // The next evaluation as the editor makes it, carrying latches and motor currents.
  SimulationResult next(const SimulationResult& previous, bool powerOn = true) const {
    return evaluateCircuit(board(), circuit, powerOn, &previous);
  }
};

}  // namespace vw::test
