// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/dense_lu.h"

#include <cmath>
#include <utility>

namespace vw {

void DenseLu::reset(std::size_t n) {
  n_ = n;
  a_.assign(n * n, 0.0);
  pivot_.assign(n, 0);
}

bool DenseLu::factor() {
  for (std::size_t c = 0; c < n_; ++c) {
    std::size_t best = c;
    double bestMag = std::fabs(at(c, c));
    for (std::size_t r = c + 1; r < n_; ++r)
      if (std::fabs(at(r, c)) > bestMag) {
        bestMag = std::fabs(at(r, c));
        best = r;
      }
    pivot_[c] = best;
    if (!(bestMag > 0) || !std::isfinite(bestMag)) return false;
    if (best != c)
      for (std::size_t j = 0; j < n_; ++j) std::swap(at(c, j), at(best, j));
    const double inverse = 1 / at(c, c);
    double* pivotRow = &at(c, 0);
    for (std::size_t r = c + 1; r < n_; ++r) {
      double* row = &at(r, 0);
      if (row[c] == 0) continue;
      const double f = row[c] * inverse;
      row[c] = f;
      for (std::size_t j = c + 1; j < n_; ++j) row[j] -= f * pivotRow[j];
    }
  }
  return true;
}

void DenseLu::solve(std::vector<double>& b) const {
  for (std::size_t c = 0; c < n_; ++c)
    if (pivot_[c] != c) std::swap(b[c], b[pivot_[c]]);
  for (std::size_t r = 1; r < n_; ++r) {
    const double* row = &a_[r * n_];
    double sum = b[r];
    for (std::size_t j = 0; j < r; ++j) sum -= row[j] * b[j];
    b[r] = sum;
  }
  for (std::size_t r = n_; r-- > 0;) {
    const double* row = &a_[r * n_];
    double sum = b[r];
    for (std::size_t j = r + 1; j < n_; ++j) sum -= row[j] * b[j];
    b[r] = sum / row[r];
  }
}

}  // namespace vw
