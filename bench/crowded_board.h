// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Boards crowded with random parts and wires, shared by the simulator's benchmarks.

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/board.h"
#include "sim/netlist.h"
#include "sim/simulate.h"

namespace bench {

using namespace vw;

struct KindPins {
  const char* kind;
  std::vector<const char*> pins;
};

inline const std::vector<KindPins>& mixedKinds() {
  static const std::vector<KindPins> kinds = {
      {"resistor", {"a", "b"}},
      {"resistor", {"a", "b"}},
      {"led", {"a", "k"}},
      {"led", {"a", "k"}},
      {"diode", {"a", "k"}},
      {"button", {"a", "b"}},
      {"switch", {"a", "b"}},
      {"pot", {"a", "w", "b"}},
      {"motor", {"a", "b"}},
      {"relay", {"coilA", "coilB", "com", "no"}},
      {"transistor", {"e", "b", "c"}},
      {"capacitor", {"a", "b"}},
      {"buzzer", {"a", "b"}},
      {"thyristor", {"a", "k", "g"}},
  };
  return kinds;
}

// A board crowded with random parts and wires; clips on the board's default supply holes.
// Some of the parts sit across the supply rails, so the crowd draws real current.
inline CircuitRecord randomBoard(const std::string& boardId, int parts, int wires, unsigned seed) {
  const Board& board = Board::forPreset(boardId);
  std::vector<std::string> mainHoles;
  for (const auto& hole : board.holeList())
    if (parseMainHole(hole)) mainHoles.push_back(hole);
  SupplyHoles supply = board.defaultSupplyHoles();
  std::string plusRail = supply.positive.substr(0, supply.positive.size() - 1);
  std::string minusRail = supply.negative.substr(0, supply.negative.size() - 1);

  std::mt19937 random(seed);
  auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
  auto railHole = [&](const std::string& rail) { return rail + std::to_string(1 + random() % 25); };
  auto anyHole = [&] {
    unsigned roll = random() % 10;
    if (roll == 0) return railHole(plusRail);
    if (roll == 1) return railHole(minusRail);
    return pick(mainHoles);
  };
  // Wires and closed contacts that would join the clips are left out.
  auto shorted = [&](const CircuitRecord& c) {
    Nets nets = buildNets(board, c);
    TerminalNets t = terminalNets(nets, c);
    return t.positive == t.negative;
  };
  CircuitRecord circuit;
  circuit.boardId = boardId;
  circuit.psuPositive = supply.positive;
  circuit.psuNegative = supply.negative;
  const double ohms[] = {100, 220, 330, 1000, 4700, 10000};
  const char* colors[] = {"red", "green", "yellow", "blue"};
  for (int i = 0; i < parts; ++i) {
    const auto& kind = mixedKinds()[random() % mixedKinds().size()];
    Part part{kind.kind + std::string("_") + std::to_string(i), kind.kind, {}, {}};
    for (const char* pin : kind.pins) part.pins.set(pin, anyHole());
    part.props.set("resistance", ohms[random() % 6]);
    part.props.set("ledColor", colors[random() % 4]);
    part.props.set("closed", random() % 2 == 0);
    circuit.parts.push_back(std::move(part));
    if (shorted(circuit)) circuit.parts.back().props.set("closed", false);
  }
  // Most wires of a crowded board double up joins the board already makes (two holes of one
  // strip, a rail bridge); the rest join random holes.
  auto sameStrip = [&](const std::string& hole) {
    const auto& leaders = board.stripLeaders();
    int leader = leaders[static_cast<std::size_t>(*board.holeIndex(hole))];
    for (;;) {
      const std::string& other = pick(mainHoles);
      if (leaders[static_cast<std::size_t>(*board.holeIndex(other))] == leader) return other;
    }
  };
  while (static_cast<int>(circuit.wires.size()) < wires) {
    std::string a = pick(mainHoles);
    std::string b = random() % 10 < 7 ? sameStrip(a) : anyHole();
    circuit.wires.push_back({"w" + std::to_string(circuit.wires.size()), a, b, "red"});
    if (shorted(circuit)) circuit.wires.pop_back();
  }
  return circuit;
}

// Red, green and blue LEDs in parallel behind one resistor: the first solve turns them all
// on, the next ones turn the higher forward voltages off again.
inline void addSwitchingLedGroups(CircuitRecord& circuit, int groups) {
  for (int g = 0; g < groups; ++g) {
    std::string column = std::to_string(3 + 9 * g);
    std::string id = "group" + std::to_string(g);
    circuit.parts.push_back({id + "_r",
                             "resistor",
                             {{"a", "otp" + column}, {"b", "K" + column}},
                             {{"resistance", 150.0}}});
    const char* colors[] = {"red", "green", "blue"};
    for (int c = 0; c < 3; ++c)
      circuit.parts.push_back(
          {id + "_led" + std::to_string(c),
           "led",
           {{"a", std::string(1, static_cast<char>('L' + c)) + column}, {"k", "otn" + column}},
           {{"ledColor", colors[c]}}});
  }
}

// The first random board from the seed on whose relays do not close across the clips either.
inline CircuitRecord crowdedBoard(const std::string& boardId, int parts, int wires, int ledGroups) {
  for (unsigned seed = 1; seed < 1000; ++seed) {
    CircuitRecord circuit = randomBoard(boardId, parts - 4 * ledGroups, wires, seed);
    addSwitchingLedGroups(circuit, ledGroups);
    if (!simulateCircuit(Board::forPreset(boardId), circuit, {}).shortCircuit) return circuit;
  }
  throw std::logic_error("no crowded board without a short circuit");
}

}  // namespace bench
