// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A project file of any number of parts of every kind on random holes of a board, with a wire
// for every tenth part: what the heavy imports are measured on. None is kept in the repository.

#include <random>
#include <string>
#include <vector>

#include "model/board.h"
#include "model/catalogue.h"
#include "model/project_file.h"

namespace bench {

inline std::string partsFileText(long count, const std::string& boardId = "full-1660",
                                 unsigned seed = 1) {
  const vw::Board& board = vw::Board::forPreset(boardId);
  std::vector<std::string> mainHoles;
  for (const auto& hole : board.holeList())
    if (vw::parseMainHole(hole)) mainHoles.push_back(hole);
  const vw::SupplyHoles supply = board.defaultSupplyHoles();
  // The clips' rails by their prefix: "tp1" -> "tp".
  auto railOf = [](const std::string& hole) {
    return hole.substr(0, hole.find_first_of("0123456789"));
  };
  const std::string rails[] = {railOf(supply.positive), railOf(supply.negative)};
  std::mt19937 random(seed);
  auto mainHole = [&] { return mainHoles[random() % mainHoles.size()]; };
  // One lead in five on the clips' rails, so the crowd draws current; wires stay in the main
  // area, so nothing joins the clips.
  auto anyHole = [&] {
    const unsigned roll = random() % 10;
    if (roll < 2) return rails[roll] + std::to_string(1 + random() % 25);
    return mainHole();
  };
  const auto& kinds = vw::partKinds();
  const double ohms[] = {100, 220, 330, 1000, 4700, 10000};
  const char* colors[] = {"red", "green", "yellow", "blue"};

  vw::Project project;
  project.id = "parts-" + std::to_string(count);
  project.name = std::to_string(count) + " parts";
  project.status = "Draft";
  project.description = "Generated for the import benchmark.";
  vw::CircuitRecord& circuit = project.circuit;
  circuit.boardId = board.id();
  circuit.psuPositive = supply.positive;
  circuit.psuNegative = supply.negative;
  for (long i = 0; i < count; ++i) {
    const vw::PartKind& kind = kinds[random() % kinds.size()];
    vw::Part part{kind.kind + "_" + std::to_string(i), kind.kind, {}, {}};
    for (const std::string& pin : kind.pins) part.pins.set(pin, anyHole());
    if (kind.kind == "resistor" || kind.kind == "pot")
      part.props.set("resistance", ohms[random() % 6]);
    if (kind.kind == "led") part.props.set("ledColor", colors[random() % 4]);
    if (kind.kind == "capacitor") part.props.set("capacitance", 1e-5);
    circuit.parts.push_back(std::move(part));
    if (i % 10 == 0)
      circuit.wires.push_back({"wire_" + std::to_string(i), mainHole(), mainHole(), "red"});
  }
  return vw::projectFileText(project, 0);
}

}  // namespace bench
