// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small circuits on a "standard-830" board for the schematic tests.

#include <algorithm>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>

#include "model/board.h"
#include "model/circuit.h"
#include "model/samples.h"
#include "schematic/topology_schematic.h"

namespace vw {
// Lets gtest print a Point in failure messages as "(x, y)" rather than as raw bytes.
inline void PrintTo(const Point& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
}  // namespace vw

namespace vw::test {

// A chainable builder: part() and wire() append to the record and return *this, and the query
// methods read that record as it stands at the moment of the call.
struct SchematicCircuit {
  CircuitRecord circuit;

  // Passing nullptr leaves that supply terminal unset, as the empty-circuit test does for both.
  SchematicCircuit(const char* positive = "tp1", const char* negative = "tn1") {
    if (positive) circuit.psuPositive = positive;
    if (negative) circuit.psuNegative = negative;
  }
  SchematicCircuit& part(std::string kind, std::string id, Pins pins, Props props = {}) {
    circuit.parts.push_back({std::move(id), std::move(kind), std::move(pins), std::move(props)});
    return *this;
  }
  // Ids are "w" plus the current wire count, so they run w0, w1, … in the order of the calls;
  // every wire is red.
  SchematicCircuit& wire(std::string a, std::string b) {
    circuit.wires.push_back(
        {"w" + std::to_string(circuit.wires.size()), std::move(a), std::move(b), "red"});
    return *this;
  }
  const Board& board() const { return Board::forPreset(circuit.boardId); }
  // graph() and net() build a new SchematicGraph on every call, so each net lookup repeats the
  // whole build.
  SchematicGraph graph() const {
    return buildSchematicGraph(board(), circuit.parts, circuit.wires);
  }
  NetKey net(const char* hole) const { return graph().netOfHole(board(), hole); }
  // Each call updates a fresh TopologySchematic once, so no cached build carries over from one
  // call to the next.
  TopologySchematic topology() const {
    TopologySchematic t;
    t.update(board(), circuit.parts, circuit.wires, circuit.psuPositive, circuit.psuNegative);
    return t;
  }
};

// Throws std::out_of_range with the id when no sample project has it.
inline CircuitRecord sampleCircuit(const std::string& id) {
  for (auto& sample : makeSampleProjects())
    if (sample.id == id) return sample.circuit;
  throw std::out_of_range(id);
}

// Returns the first placed symbol whose component has the given kind, and throws std::out_of_range
// with the kind when none does.
inline const PlacedSymbol& placedOfKind(const TopologySchematic& t, const std::string& kind) {
  for (const auto& s : t.topology().layout.placed)
    if (t.graph().components[s.part].kind == kind) return s;
  throw std::out_of_range(kind);
}

}  // namespace vw::test
