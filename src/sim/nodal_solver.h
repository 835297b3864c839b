// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// DC operating point of a network of resistive and forward-voltage branches fed by the
// bench supply.

#include <optional>
#include <vector>

#include "sim/netlist.h"

namespace vw {

struct Network {
  std::vector<int> nodes;  // every net of the board, in hole order of first appearance
  std::vector<NetworkElement> elements;
  int positiveNode = 0;
  int negativeNode = 0;  // the reference, 0 V
  double voltage = 0;
};

// Settles the conduction state of every forward-voltage element (at most 17 solves).
Solution solveNetwork(const Network& network);

// Gauss-Jordan elimination with partial pivoting; none when the system has no solution.
using Matrix = std::vector<std::vector<double>>;
std::optional<std::vector<double>> solveLinearSystem(Matrix matrix, std::vector<double> rhs);

}  // namespace vw
