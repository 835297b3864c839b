// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which holes are one conductor (a net), the branch every device reduces to, and the
// quantities read back from a solved network per hole.

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/board.h"
#include "model/circuit.h"

namespace vw {

// Union-find over hole indices; a net is identified by its root index.
class DisjointSet {
 public:
  explicit DisjointSet(std::size_t size = 0) : parent_(size, -1) {}

  // Root of i, re-pointing every index on the way at the root.
  int find(int i);
  // The root of j's set becomes the root of the joined set.
  void unite(int i, int j);

 private:
  std::vector<int> parent_;  // -1: its own root
};

// Holes joined by strips, wires and closed contacts, for one board.
struct Nets {
  const Board* board = nullptr;
  DisjointSet set;

  std::optional<int> holeIndex(std::string_view hole) const { return board->holeIndex(hole); }
  // The net of a hole on the board, none for an unset pin or a hole the board lacks.
  std::optional<int> netOf(std::string_view hole);
  // Joins two holes when both are on the board.
  void join(std::string_view a, std::string_view b);
  // Every distinct net in hole order of first appearance.
  std::vector<int> allNets();
};

Nets buildNets(const Board& board, const CircuitRecord& circuit);

struct TerminalNets {
  std::optional<int> positive;
  std::optional<int> negative;
};
TerminalNets terminalNets(Nets& nets, const CircuitRecord& circuit);

// A term of a controlled source: its gain times a net's voltage.
struct ControlTerm {
  int net = 0;
  double gain = 0;  // siemens
};

struct NetworkElement {
  int a = 0;
  int b = 0;
  double resistance = 0;
  std::optional<double> forwardVoltage;  // a source of this voltage in series, conducting a to b
  std::string id;
  // A chip's output stage: instead of a branch, a current source from a to b of the sum of
  // its terms plus `amps` (resistance and forward voltage unused).
  bool controlled = false;
  std::vector<ControlTerm> terms;
  double amps = 0;
  // The forward voltage is a source that drives either way and never turns off.
  bool fixedSource = false;

  bool conducts(const std::vector<char>& conducting, std::size_t index) const {
    if (!forwardVoltage) return false;
    return fixedSource || (index < conducting.size() && conducting[index]);
  }
  // Whether its conduction is decided by the voltage across it.
  bool switchesOnVoltage() const { return forwardVoltage && !fixedSource; }
};

inline constexpr double kOffStateResistance = 1e12;
inline constexpr double kLeakConductance = 1e-9;
inline constexpr double kMinResistance = 1e-9;

// Net voltages of a solve (indexed by net id, NaN for a net it did not cover) and the
// settled conduction state of each element it saw (by element index).
struct Solution {
  std::vector<double> volts;
  std::vector<char> conducting;

  bool empty() const { return volts.empty(); }
  double voltage(int net) const {
    if (net < 0 || static_cast<std::size_t>(net) >= volts.size()) return 0;
    double v = volts[static_cast<std::size_t>(net)];
    return std::isnan(v) ? 0 : v;
  }
};

// Current from a to b with the conduction state the solve settled for the element.
double elementCurrent(const NetworkElement& element, std::size_t index, const Solution& solution);

// Per hole of the board, in hole order.
struct HoleValues {
  const Board* board = nullptr;
  std::vector<double> values;

  bool empty() const { return values.empty(); }
  std::optional<double> find(std::string_view hole) const;
  double at(std::string_view hole) const { return find(hole).value_or(0); }
};

struct SupplyPins {
  bool powerOn = false;
  double voltage = 0;
  TerminalNets terminals;
};
HoleValues holeVoltages(const Solution& solution, Nets& nets, const SupplyPins& supply);
HoleValues netCurrents(const std::vector<NetworkElement>& elements, const Solution& solution,
                       Nets& nets);

// Half the total element current through a gate's net; 0 without a gate on the board.
double gateNetCurrent(std::string_view gateHole, Nets& nets,
                      const std::vector<NetworkElement>& elements, const Solution& solution);

}  // namespace vw
