// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/nodal_solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace vw {
namespace {

// Row 0 of the first two matrices is all zero. With a right-hand side of 0 that column is skipped
// and x0 stays 0. With 1 the system has no solution. A pivot of 1e-13 also counts as none, and its
// leftover 1e-7 still passes as consistent.
TEST(SolveLinearSystem, SkipsColumnsWithoutPivotAndReadsDegenerateRows) {
  struct Case {
    Matrix matrix;
    std::vector<double> rhs;
    std::optional<std::vector<double>> expected;
  };
  const Case cases[] = {
      {{{0, 0}, {0, 1}}, {0, 2}, std::vector<double>{0, 2}},
      {{{0, 0}, {0, 1}}, {1, 2}, std::nullopt},
      {{}, {}, std::vector<double>{}},
      {{{1, 2}, {3, 4}}, {5, 6}, std::vector<double>{-4, 4.5}},
      {{{1e-13, 0}, {0, 2}}, {1e-7, 4}, std::vector<double>{0, 2}},
  };
  for (const auto& c : cases) {
    auto x = solveLinearSystem(c.matrix, c.rhs);
    ASSERT_EQ(x.has_value(), c.expected.has_value());
    if (!x) continue;
    // The sizes are checked first so the loop never reads past the expected vector.
    ASSERT_EQ(x->size(), c.expected->size());
    for (std::size_t i = 0; i < x->size(); ++i) EXPECT_NEAR((*x)[i], (*c.expected)[i], 1e-12);
  }
}

// The nodal system on the full matrix, built the plain way, as the reference for the solver
// that keeps untouched nets out of the matrix.
std::vector<double> denseReference(const Network& network, const std::vector<char>& on) {
  // Node ids must stay below 400. The ids used here are under 300.
  std::vector<int> number(400, -1);
  int n = 0;
  // The negative node keeps -1 and gets no row: it is the 0 V reference. The other nodes are
  // numbered in the order of network.nodes.
  for (int node : network.nodes)
    if (node != network.negativeNode) number[static_cast<std::size_t>(node)] = n++;
  Matrix g(static_cast<std::size_t>(n), std::vector<double>(static_cast<std::size_t>(n), 0.0));
  std::vector<double> rhs(static_cast<std::size_t>(n), 0.0);
  // 1e-9 S from every row to the reference keeps nets that no element touches solvable, and holds
  // them at 0 V.
  for (int i = 0; i < n; ++i) g[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)] += 1e-9;
  for (std::size_t e = 0; e < network.elements.size(); ++e) {
    const auto& el = network.elements[e];
    bool conducting = el.forwardVoltage && on[e];
    // An element with a forward voltage that is not conducting becomes 1e12 Ω. Every other
    // resistance is floored at 1e-9 Ω so 1 / r stays finite. For example, 0.01 Ω is kept as it is.
    double r = el.forwardVoltage && !conducting ? 1e12 : std::max(el.resistance, 1e-9);
    int a = number[static_cast<std::size_t>(el.a)];
    int b = number[static_cast<std::size_t>(el.b)];
    auto at = [&](int i, int j) -> double& {
      return g[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
    };
    if (a >= 0 && b >= 0) {
      at(a, a) += 1 / r;
      at(b, b) += 1 / r;
      at(a, b) -= 1 / r;
      at(b, a) -= 1 / r;
    } else if (a >= 0) {
      at(a, a) += 1 / r;
    } else if (b >= 0) {
      at(b, b) += 1 / r;
    }
    // A conducting element acts as its forward voltage in series with r. As a current source that
    // is Vf / r: 1.8 V over 100 Ω injects 18 mA into a and draws it from b.
    if (conducting) {
      if (a >= 0) rhs[static_cast<std::size_t>(a)] += *el.forwardVoltage / r;
      if (b >= 0) rhs[static_cast<std::size_t>(b)] -= *el.forwardVoltage / r;
    }
  }
  int p = number[static_cast<std::size_t>(network.positiveNode)];
  // A 1e9 S tie to the supply pins the positive node to network.voltage. This needs the positive
  // node to differ from the negative node, or p is -1.
  g[static_cast<std::size_t>(p)][static_cast<std::size_t>(p)] += 1e9;
  rhs[static_cast<std::size_t>(p)] += 1e9 * network.voltage;
  auto x = solveLinearSystem(g, rhs);
  std::vector<double> volts(400, 0.0);
  // An unsolvable system leaves every node at 0 V.
  if (x)
    for (int node : network.nodes)
      if (number[static_cast<std::size_t>(node)] >= 0)
        volts[static_cast<std::size_t>(node)] =
            (*x)[static_cast<std::size_t>(number[static_cast<std::size_t>(node)])];
  return volts;
}

TEST(SolveNetwork, LeavingUntouchedNetsOutChangesNoValue) {
  // The fixed seed makes the trials repeatable. EXPECT_EQ on doubles demands the same values bit
  // for bit, not just close ones.
  std::mt19937 random(7);
  for (int trial = 0; trial < 40; ++trial) {
    Network network;
    for (int i = 0; i < 300; ++i) network.nodes.push_back(i);
    network.negativeNode = static_cast<int>(random() % 300);
    network.positiveNode = static_cast<int>(random() % 300);
    // Trials that draw the same node for both ends are skipped, so fewer than 40 may run.
    if (network.positiveNode == network.negativeNode) continue;
    network.voltage = 5;
    // Few nets carry elements, so most rows are untouched; equal resistances make pivot ties.
    std::uniform_int_distribution<int> net(0, 60);
    const double values[] = {100, 220, 1000, 1000, 4700, 0.01};
    for (int e = 0; e < 50; ++e) {
      // Ends are multiples of 3 up to 180 and of 5 modulo 300. Every seventh element (e = 0, 7 …
      // 49) gets a 1.8 V forward voltage.
      NetworkElement element{net(random) * 3, net(random) * 5 % 300, values[random() % 6], {}, "e"};
      if (e % 7 == 0) element.forwardVoltage = 1.8;
      network.elements.push_back(element);
    }
    // An element from the positive node makes sure the supply reaches the network.
    network.elements.push_back({network.positiveNode, net(random), 330, {}, "p"});
    Solution solution = solveNetwork(network);
    // Both solves use the same conducting states, so both solve the same linear system.
    std::vector<double> reference = denseReference(network, solution.conducting);
    for (int node : network.nodes)
      EXPECT_EQ(solution.voltage(node), reference[static_cast<std::size_t>(node)])
          << "trial " << trial << " node " << node;
  }
}

TEST(SolveNetwork, ForwardVoltageElementNeedsItsFullForwardVoltage) {
  // Supply -> LED (1.8 V) -> 0 V with only the LED's own resistance.
  struct Case {
    double supply;
    bool on;
  };
  // Just under 1.8 V the element must stay off, and just above it must conduct.
  for (auto [supply, on] : {Case{1.79, false}, Case{1.81, true}, Case{5, true}}) {
    Network network{{0, 1}, {{0, 1, 18, 1.8, "led"}}, 0, 1, supply};
    Solution solution = solveNetwork(network);
    EXPECT_EQ(static_cast<bool>(solution.conducting[0]), on) << supply;
  }
}

}  // namespace
}  // namespace vw
