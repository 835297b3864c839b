// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/netlist.h"

#include <algorithm>
#include <cmath>

namespace vw {

int DisjointSet::find(int i) {
  auto at = [this](int k) -> int& { return parent_[static_cast<std::size_t>(k)]; };
  // An index past the current size is added as a new singleton root, so find never reads out of
  // range.
  if (static_cast<std::size_t>(i) >= parent_.size())
    parent_.resize(static_cast<std::size_t>(i) + 1, -1);
  int root = i;
  while (at(root) >= 0) root = at(root);
  // This second walk re-points every index on the path straight at the root, so later finds on
  // them take one step.
  while (at(i) >= 0) {
    int next = at(i);
    at(i) = root;
    i = next;
  }
  return root;
}

void DisjointSet::unite(int i, int j) {
  int ri = find(i);
  int rj = find(j);
  // There is no ranking, so trees can grow deep until a find flattens them. Uniting two holes
  // already in one set changes nothing.
  if (ri != rj) parent_[static_cast<std::size_t>(ri)] = rj;
}

std::optional<int> Nets::netOf(std::string_view hole) {
  if (hole.empty()) return std::nullopt;
  auto index = holeIndex(hole);
  if (!index) return std::nullopt;
  return set.find(*index);
}

void Nets::join(std::string_view a, std::string_view b) {
  auto ia = holeIndex(a);
  auto ib = holeIndex(b);
  if (ia && ib) set.unite(*ia, *ib);
}

std::vector<int> Nets::allNets() {
  std::vector<int> nodes;
  // Roots are hole indices below the hole count, so `seen` can be indexed by root. Each root is
  // reported once, at its first hole.
  std::vector<char> seen(board->holeCount(), 0);
  for (int i = 0; i < static_cast<int>(board->holeCount()); ++i) {
    int root = set.find(i);
    if (!seen[static_cast<std::size_t>(root)]) {
      seen[static_cast<std::size_t>(root)] = 1;
      nodes.push_back(root);
    }
  }
  return nodes;
}

namespace {

bool contains(const std::vector<std::string_view>& holes, std::string_view hole) {
  return std::find(holes.begin(), holes.end(), hole) != holes.end();
}

void addPinHoles(const Part& part, std::initializer_list<std::string_view> pins,
                 std::vector<std::string_view>& out) {
  for (auto pin : pins) {
    const std::string& hole = part.pins.hole(pin);
    if (!hole.empty()) out.push_back(hole);
  }
}

}  // namespace

Nets buildNets(const Board& board, const CircuitRecord& circuit) {
  Nets nets{&board, DisjointSet(board.holeCount())};
  const auto& leaders = board.stripLeaders();
  // Each hole is joined to its strip's leader first, so every board strip is already one net
  // before any wire is added.
  for (int i = 0; i < static_cast<int>(leaders.size()); ++i)
    if (leaders[static_cast<std::size_t>(i)] != i)
      nets.set.unite(i, leaders[static_cast<std::size_t>(i)]);

  // The displays' supply comes from the microcontroller model, so their supply wires to
  // the controller or the rails carry nothing in the network.
  std::vector<std::string_view> displaySupply;
  std::vector<std::string_view> mcuSupply;
  for (const auto& part : circuit.parts) {
    if (part.kind == "lcd") addPinHoles(part, {"vdd", "vss", "a", "k"}, displaySupply);
    if (part.kind == "oled") addPinHoles(part, {"vcc", "gnd"}, displaySupply);
    if (part.kind == "mcu") addPinHoles(part, {"vcc", "gnd", "3v3"}, mcuSupply);
  }
  for (const auto& wire : circuit.wires) {
    if (!displaySupply.empty() &&
        (contains(displaySupply, wire.a) || contains(displaySupply, wire.b))) {
      std::string_view other = contains(displaySupply, wire.a) ? wire.b : wire.a;
      // A wire from a display supply pin to a controller supply pin or to any rail hole is left
      // out of the nets. A wire to any other hole still joins.
      if (contains(mcuSupply, other) || parseRailHole(other)) continue;
    }
    nets.join(wire.a, wire.b);
  }
  for (const auto& part : circuit.parts)
    if ((part.kind == "switch" || part.kind == "button") && part.props.flagOr("closed", false))
      nets.join(part.pins.hole("a"), part.pins.hole("b"));
  return nets;
}

TerminalNets terminalNets(Nets& nets, const CircuitRecord& circuit) {
  auto terminal = [&](const std::optional<std::string>& hole) -> std::optional<int> {
    // An unset or empty clip has no terminal net.
    if (!hole || hole->empty()) return std::nullopt;
    return nets.set.find(nets.holeIndex(*hole).value_or(0));
  };
  return {terminal(circuit.psuPositive), terminal(circuit.psuNegative)};
}

double elementCurrent(const NetworkElement& element, std::size_t index, const Solution& solution) {
  if (element.controlled) {
    // The output is a pure current source: the constant `amps` plus each term's gain times its
    // net's solved voltage.
    double amps = element.amps;
    for (const ControlTerm& term : element.terms) amps += term.gain * solution.voltage(term.net);
    return amps;
  }
  double drop = solution.voltage(element.a) - solution.voltage(element.b);
  if (element.forwardVoltage) {
    // An element with a forward voltage that the solve left off is modelled as 1e12 Ω. When it is
    // on, it subtracts its forward voltage first. For example, a 2.0 V drop, 0.7 V forward and 10
    // Ω give 0.13 A.
    if (!element.conducts(solution.conducting, index)) return drop / kOffStateResistance;
    drop -= *element.forwardVoltage;
  }
  return drop / std::max(element.resistance, kMinResistance);
}

std::optional<double> HoleValues::find(std::string_view hole) const {
  // This returns none when no values have been filled in, as well as for a hole the board lacks.
  if (!board || values.empty()) return std::nullopt;
  auto index = board->holeIndex(hole);
  if (!index) return std::nullopt;
  return values[static_cast<std::size_t>(*index)];
}

HoleValues holeVoltages(const Solution& solution, Nets& nets, const SupplyPins& supply) {
  const Board& board = *nets.board;
  HoleValues out{&board, std::vector<double>(board.holeCount(), 0.0)};
  const auto& [positive, negative] = supply.terminals;
  // The supply overrides solved voltages only when power is on and both clips sit on the board.
  bool pinned = supply.powerOn && positive && negative;
  for (int i = 0; i < static_cast<int>(board.holeCount()); ++i) {
    int net = nets.set.find(i);
    double v = solution.voltage(net);
    if (pinned) {
      // With both clips on one net, that net reads 0 V rather than the supply voltage.
      if (*positive == *negative) {
        if (net == *positive) v = 0;
      } else if (net == *positive) {
        v = supply.voltage;
      } else if (net == *negative) {
        v = 0;
      }
    }
    out.values[static_cast<std::size_t>(i)] = v;
  }
  return out;
}

namespace {

std::vector<double> netTotals(const std::vector<NetworkElement>& elements, const Solution& solution,
                              std::size_t size) {
  std::vector<double> totals(size, 0.0);
  for (std::size_t e = 0; e < elements.size(); ++e) {
    // Each element's current magnitude is added at both of its ends. The totals are indexed by net
    // root, which is a hole index, so a vector of hole-count size holds them.
    double magnitude = std::fabs(elementCurrent(elements[e], e, solution));
    totals[static_cast<std::size_t>(elements[e].a)] += magnitude;
    totals[static_cast<std::size_t>(elements[e].b)] += magnitude;
  }
  return totals;
}

}  // namespace

HoleValues netCurrents(const std::vector<NetworkElement>& elements, const Solution& solution,
                       Nets& nets) {
  const Board& board = *nets.board;
  std::vector<double> totals = netTotals(elements, solution, board.holeCount());
  HoleValues out{&board, std::vector<double>(board.holeCount(), 0.0)};
  for (int i = 0; i < static_cast<int>(board.holeCount()); ++i)
    out.values[static_cast<std::size_t>(i)] =
        totals[static_cast<std::size_t>(nets.set.find(i))] / 2;
  return out;
}

double gateNetCurrent(std::string_view gateHole, Nets& nets,
                      const std::vector<NetworkElement>& elements, const Solution& solution) {
  auto gate = nets.netOf(gateHole);
  if (!gate) return 0;
  double total = 0;
  for (std::size_t e = 0; e < elements.size(); ++e) {
    const auto& element = elements[e];
    // As in netCurrents, each element touching the gate's net is counted, and the sum is halved at
    // return.
    if (element.a == *gate || element.b == *gate)
      total += std::fabs(elementCurrent(element, e, solution));
  }
  return total / 2;
}

}  // namespace vw
