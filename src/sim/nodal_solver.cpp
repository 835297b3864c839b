// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/nodal_solver.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "sim/device_constants.h"

namespace vw {
namespace {

// A column whose largest remaining entry is below this is left without a pivot.
constexpr double kPivotFloor = 1e-12;
// After elimination, a diagonal below this marks a row with no pivot.
constexpr double kDegenerateDiagonal = 1e-10;
// A row with no pivot whose right-hand side exceeds this makes the system unsolvable.
constexpr double kInconsistentRhs = 1e-6;
// This is the most passes of the conduction-state loop in solveNetwork.
constexpr int kMaxStateVisits = 16;

// The nodal system G·V = I with one row per net other than the reference. A net that no
// element touches has a row holding only its leak on the diagonal; such rows stay implicit
// (only their place in the row order is tracked), so the elimination does the same
// arithmetic, in the same pivot order, as on the full matrix, at the cost of the touched
// part alone. Exact zeros are skipped, which changes no value.
class NodalSystem {
 public:
  explicit NodalSystem(const Network& network) : network_(network) {
    // The table is sized to the largest net id any node, element or the reference uses, so every
    // lookup in it is in range.
    int maxNet = network.negativeNode;
    for (int node : network.nodes) maxNet = std::max(maxNet, node);
    for (const auto& e : network.elements) maxNet = std::max({maxNet, e.a, e.b});
    numberOf_.assign(static_cast<std::size_t>(maxNet) + 1, -1);
    // Nets are numbered 0..n−1 in their first order in `nodes`, skipping the reference. A repeated
    // node keeps its first number.
    for (int node : network.nodes)
      if (node != network.negativeNode && numberOf_[static_cast<std::size_t>(node)] < 0)
        numberOf_[static_cast<std::size_t>(node)] = n_++;

    std::vector<char> touched(static_cast<std::size_t>(n_), 0);
    auto mark = [&](int net) {
      int k = numberOf_[static_cast<std::size_t>(net)];
      if (k >= 0) touched[static_cast<std::size_t>(k)] = 1;
    };
    // A row is touched when an element's end or the positive supply lands on it. Nets named only
    // by a controlled source's terms are not touched.
    for (const auto& e : network.elements) {
      mark(e.a);
      mark(e.b);
    }
    mark(network.positiveNode);
    compressed_.assign(static_cast<std::size_t>(n_), -1);
    // Touched rows are numbered in node order, so the compressed system keeps the full system's
    // relative row order.
    for (int k = 0; k < n_; ++k)
      if (touched[static_cast<std::size_t>(k)]) {
        compressed_[static_cast<std::size_t>(k)] = m_++;
        numberOfCompressed_.push_back(k);
      }
  }

  int numbered() const { return n_; }
  int numberOf(int net) const {
    return static_cast<std::size_t>(net) < numberOf_.size()
               ? numberOf_[static_cast<std::size_t>(net)]
               : -1;
  }

  // Node voltages by number, or none when the system has no solution.
  std::optional<std::vector<double>> solve(const std::vector<char>& on) {
    assemble(on);
    return eliminate();
  }

 private:
  double& at(int row, int col) {
    // Storage is row-major with m_ + 1 columns, the last holding the right-hand side.
    return a_[static_cast<std::size_t>(row) * static_cast<std::size_t>(m_ + 1) +
              static_cast<std::size_t>(col)];
  }
  double& rhs(int row) { return at(row, m_); }
  int row(int net) const {
    int k = numberOf(net);
    // This is −1 for the reference, for a net that was never numbered, and for an untouched row.
    return k < 0 ? -1 : compressed_[static_cast<std::size_t>(k)];
  }

  void assemble(const std::vector<char>& on) {
    a_.assign(static_cast<std::size_t>(m_) * static_cast<std::size_t>(m_ + 1), 0.0);
    // Each touched row gets a 1e-9 S leak to the reference, so a net joined only through open
    // elements still has a nonzero diagonal.
    for (int i = 0; i < m_; ++i) at(i, i) += kLeakConductance;
    for (std::size_t e = 0; e < network_.elements.size(); ++e) {
      const auto& element = network_.elements[e];
      if (element.controlled) {
        stampControlled(element);
        continue;
      }
      bool conducting = element.conducts(on, e);
      // An element that has a forward voltage but is off becomes 1e12 Ω with no source. Every
      // other element uses its resistance, floored at 1e-9 Ω.
      double r = element.forwardVoltage && !conducting
                     ? kOffStateResistance
                     : std::max(element.resistance, kMinResistance);
      double g = 1 / r;
      int ra = row(element.a);
      int rb = row(element.b);
      // An end at the reference has no row, so only the other end's diagonal gets the conductance.
      if (ra >= 0 && rb >= 0) {
        at(ra, ra) += g;
        at(rb, rb) += g;
        at(ra, rb) -= g;
        at(rb, ra) -= g;
      } else if (ra >= 0) {
        at(ra, ra) += g;
      } else if (rb >= 0) {
        at(rb, rb) += g;
      }
      if (conducting) {
        // An element that is on becomes a Norton source. It drives Vf / r into a's row and out of
        // b's, so its current is (Va − Vb − Vf) / r. For example, 2 V over 10 Ω injects 0.2 A.
        double source = *element.forwardVoltage / r;
        if (ra >= 0) rhs(ra) += source;
        if (rb >= 0) rhs(rb) -= source;
      }
    }
    int p = row(network_.positiveNode);
    if (p >= 0) {
      // The supply is a Norton source of kSupplyConductance to the reference, pulling the positive
      // net toward the network voltage. It is added only when that net has a row.
      at(p, p) += kSupplyConductance;
      rhs(p) += kSupplyConductance * network_.voltage;
    }
  }

  // Current leaving a and entering b: each term's gain in a's row, against it in b's.
  void stampControlled(const NetworkElement& element) {
    int ra = row(element.a);
    int rb = row(element.b);
    for (const ControlTerm& term : element.terms) {
      int rt = row(term.net);
      if (rt < 0) continue;  // the reference, or a net nothing else touches: 0 V
      if (ra >= 0) at(ra, rt) += term.gain;
      if (rb >= 0) at(rb, rt) -= term.gain;
    }
    // The source's current is moved to the right-hand side, so a's row gets −amps and b's row gets
    // +amps.
    if (ra >= 0) rhs(ra) -= element.amps;
    if (rb >= 0) rhs(rb) += element.amps;
  }

  std::optional<std::vector<double>> eliminate() {
    // position -> row content (a node number) and back, over all n rows
    std::vector<int> content(static_cast<std::size_t>(n_));
    std::vector<int> position(static_cast<std::size_t>(n_));
    // `content` maps each position to the node row sitting there, and `position` maps the other
    // way. Both start as the identity.
    for (int k = 0; k < n_; ++k)
      content[static_cast<std::size_t>(k)] = position[static_cast<std::size_t>(k)] = k;
    auto swapPositions = [&](int p, int q) {
      int kp = content[static_cast<std::size_t>(p)];
      int kq = content[static_cast<std::size_t>(q)];
      std::swap(content[static_cast<std::size_t>(p)], content[static_cast<std::size_t>(q)]);
      position[static_cast<std::size_t>(kp)] = q;
      position[static_cast<std::size_t>(kq)] = p;
    };
    std::vector<int> nonzero;
    nonzero.reserve(static_cast<std::size_t>(m_));

    for (int c = 0; c < n_; ++c) {
      int cc = compressed_[static_cast<std::size_t>(c)];
      if (cc < 0) {
        // Only the untouched row c has an entry (its leak) in this column.
        int r = position[static_cast<std::size_t>(c)];
        // In the full matrix, row c's leak is the only entry in column c. Partial pivoting would
        // pick it, so it moves to position c unless it is already placed.
        if (r >= c) swapPositions(c, r);
        continue;
      }
      int bestPos = -1;
      double bestMag = -1;
      // The search runs only over touched rows not yet used as pivots. Ties go to the lower
      // position, matching an upward full-matrix search with a strict comparison.
      for (int kk = 0; kk < m_; ++kk) {
        int p =
            position[static_cast<std::size_t>(numberOfCompressed_[static_cast<std::size_t>(kk)])];
        if (p < c) continue;
        double mag = std::fabs(at(kk, cc));
        if (mag > bestMag || (mag == bestMag && p < bestPos)) {
          bestMag = mag;
          bestPos = p;
        }
      }
      // A column with no usable pivot keeps no row. The readback then finds a near-zero diagonal
      // at that position.
      if (bestPos < 0 || bestMag < kPivotFloor) continue;
      swapPositions(c, bestPos);
      int pr = compressed_[static_cast<std::size_t>(content[static_cast<std::size_t>(c)])];
      double pivot = at(pr, cc);
      nonzero.clear();
      // The pivot row is normalised. Its nonzero columns past the pivot are recorded, so updates
      // skip zeros, which changes no value.
      for (int j = cc; j < m_; ++j) {
        double& v = at(pr, j);
        if (v != 0) {
          v /= pivot;
          if (j > cc) nonzero.push_back(j);
        }
      }
      rhs(pr) /= pivot;
      const double* pivotRow = &at(pr, 0);
      double pivotRhs = pivotRow[m_];
      // This is Gauss–Jordan: the column is cleared from every other touched row, above and below.
      // Each pivot row ends with 1 on its diagonal, and its right-hand side is the node voltage.
      // Untouched rows hold zero in touched columns, so they need no update.
      for (int kk = 0; kk < m_; ++kk) {
        if (kk == pr) continue;
        double* target = &at(kk, 0);
        double f = target[cc];
        if (f == 0) continue;
        target[cc] -= f * pivotRow[cc];
        for (int j : nonzero) target[j] -= f * pivotRow[j];
        target[m_] -= f * pivotRhs;
      }
    }

    std::vector<double> x(static_cast<std::size_t>(n_), 0.0);
    for (int i = 0; i < n_; ++i) {
      // Position i holds the pivot row for node i, so its right-hand side is node i's voltage.
      int kk = compressed_[static_cast<std::size_t>(content[static_cast<std::size_t>(i)])];
      if (kk < 0) continue;  // an untouched row reads 0 wherever it sits
      int ci = compressed_[static_cast<std::size_t>(i)];
      double diagonal = ci < 0 ? 0 : at(kk, ci);
      double value = rhs(kk);
      // A near-zero diagonal means node i got no pivot. A small right-hand side leaves the voltage
      // at 0, while a larger one means no solution.
      if (std::fabs(diagonal) < kDegenerateDiagonal) {
        if (std::fabs(value) > kInconsistentRhs) return std::nullopt;
        continue;
      }
      x[static_cast<std::size_t>(i)] = value;
    }
    return x;
  }

  const Network& network_;
  int n_ = 0;
  int m_ = 0;
  std::vector<int> numberOf_;            // net id -> node number, -1 for the reference
  std::vector<int> compressed_;          // node number -> row of the touched system, or -1
  std::vector<int> numberOfCompressed_;  // row of the touched system -> node number
  std::vector<double> a_;                // touched rows, each with its right-hand side last
};

}  // namespace

Solution solveNetwork(const Network& network) {
  NodalSystem system(network);
  const auto& elements = network.elements;
  Solution solution;
  solution.conducting.assign(elements.size(), 0);
  std::size_t size = 0;
  // Volts are sized to cover every node and the reference. Net ids outside `nodes` stay NaN, which
  // Solution::voltage reads as 0.
  for (int node : network.nodes) size = std::max(size, static_cast<std::size_t>(node) + 1);
  size = std::max(size, static_cast<std::size_t>(network.negativeNode) + 1);
  solution.volts.assign(size, std::numeric_limits<double>::quiet_NaN());

  // When the system has no solution, every node reads 0 V. The reference is always set to 0 V.
  auto solveOnce = [&] {
    std::optional<std::vector<double>> x;
    if (system.numbered() > 0) x = system.solve(solution.conducting);
    for (int node : network.nodes) {
      int k = system.numberOf(node);
      solution.volts[static_cast<std::size_t>(node)] =
          (k < 0 || !x) ? 0.0 : (*x)[static_cast<std::size_t>(k)];
    }
    solution.volts[static_cast<std::size_t>(network.negativeNode)] = 0;
  };

  solveOnce();
  // With only the reference, or no nodes, there is nothing to solve or switch.
  if (system.numbered() == 0) return solution;
  // Each pass re-decides every voltage-switched element from the last solve. Any change is
  // followed by a fresh solve, so the returned volts always match the returned states. The loop
  // stops when a pass changes nothing, or after 16 passes.
  for (int visit = 0; visit < kMaxStateVisits; ++visit) {
    bool changed = false;
    for (std::size_t e = 0; e < elements.size(); ++e) {
      const auto& element = elements[e];
      if (!element.switchesOnVoltage()) continue;
      double vd = solution.voltage(element.a) - solution.voltage(element.b);
      double vf = *element.forwardVoltage;
      // conductsNext decides the next state from the element's present state, its drop and its
      // forward voltage.
      char next = conductsNext(solution.conducting[e], vd, vf);
      if (next != solution.conducting[e]) {
        solution.conducting[e] = next;
        changed = true;
      }
    }
    if (!changed) break;
    solveOnce();
  }
  return solution;
}

// This is dense Gauss–Jordan with partial pivoting, with the same thresholds as NodalSystem. It
// works on its own copies of the matrix and the right-hand side, and expects rhs and every row to
// have n entries. An empty matrix gives an empty result.
std::optional<std::vector<double>> solveLinearSystem(Matrix matrix, std::vector<double> rhs) {
  const std::size_t n = matrix.size();
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t best = c;
    double bestMag = std::fabs(matrix[c][c]);
    // A strict comparison keeps the earliest row among equal magnitudes.
    for (std::size_t r = c + 1; r < n; ++r)
      if (std::fabs(matrix[r][c]) > bestMag) {
        bestMag = std::fabs(matrix[r][c]);
        best = r;
      }
    if (bestMag < kPivotFloor) continue;
    std::swap(matrix[c], matrix[best]);
    std::swap(rhs[c], rhs[best]);
    double pivot = matrix[c][c];
    for (std::size_t j = c; j < n; ++j) matrix[c][j] /= pivot;
    rhs[c] /= pivot;
    // Every other row is cleared in this column, not only the rows below, so no back-substitution
    // is needed.
    for (std::size_t r = 0; r < n; ++r) {
      if (r == c || matrix[r][c] == 0) continue;
      double f = matrix[r][c];
      for (std::size_t j = c; j < n; ++j) matrix[r][j] -= f * matrix[c][j];
      rhs[r] -= f * rhs[c];
    }
  }
  std::vector<double> x(n, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    // A column left without a pivot has a near-zero diagonal. Its variable stays 0 unless the
    // right-hand side shows the equations contradict, in which case there is no solution.
    if (std::fabs(matrix[i][i]) < kDegenerateDiagonal) {
      if (std::fabs(rhs[i]) > kInconsistentRhs) return std::nullopt;
      continue;
    }
    x[i] = rhs[i];
  }
  return x;
}

}  // namespace vw
