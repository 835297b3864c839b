// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A "full-1660" bench crowded with `copies` sets of one part of every kind, each set laid along
// two rows of its own in catalogue order, and ten wires from the supply rail to each set.

#include <string>

#include "model/catalogue.h"
#include "scene/stage.h"

namespace vw::testing {

inline StageInput crowdedBench(int copies) {
  StageInput in;
  in.circuit.boardId = "full-1660";
  in.circuit.psuPositive = "otp1";
  in.circuit.psuNegative = "otn1";
  const std::string rows = "ABCDEFGHIJKLMNOPQRST";
  for (int copy = 0; copy < copies; ++copy) {
    std::size_t row = static_cast<std::size_t>(2 * copy) % rows.size();
    int column = 1;
    for (const PartKind& kind : partKinds()) {
      if (column + static_cast<int>(kind.pins.size()) > 63) {
        ++row;
        column = 1;
      }
      Part part{kind.kind + "_" + std::to_string(copy), kind.kind, {}, {}};
      for (const std::string& pin : kind.pins)
        part.pins.set(pin, rows[row] + std::to_string(column++));
      ++column;
      in.circuit.parts.push_back(std::move(part));
    }
    for (int i = 0; i < 10; ++i)
      in.circuit.wires.push_back({"w" + std::to_string(copy) + "_" + std::to_string(i),
                                  "otp" + std::to_string(6 * copy + i + 2),
                                  rows[static_cast<std::size_t>(2 * copy) % rows.size()] +
                                      std::to_string(6 * copy + i + 2),
                                  i % 2 ? "red" : "black"});
  }
  return in;
}

}  // namespace vw::testing
