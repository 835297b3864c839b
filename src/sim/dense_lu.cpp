// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/dense_lu.h"

#include <cmath>
#include <utility>

namespace vw {

// Discards any earlier factorisation: the matrix is stored row-major, so at(r, c) is a_[r * n +
// c], and it must be filled and factored again before solve.
template <class Scalar>
void BasicDenseLu<Scalar>::reset(std::size_t n) {
  n_ = n;
  a_.assign(n * n, Scalar{});
  pivot_.assign(n, 0);
}

template <class Scalar>
bool BasicDenseLu<Scalar>::factor() {
  for (std::size_t c = 0; c < n_; ++c) {
    std::size_t best = c;
    // Partial pivoting picks the entry of largest magnitude in column c, on or below the diagonal;
    // a tie keeps the higher row.
    double bestMag = std::abs(at(c, c));
    for (std::size_t r = c + 1; r < n_; ++r)
      if (std::abs(at(r, c)) > bestMag) {
        bestMag = std::abs(at(r, c));
        best = r;
      }
    pivot_[c] = best;
    // A column that is all zero, or whose largest entry is NaN or infinite, ends the factorisation
    // with false; a_ is then left partly eliminated and is not fit for solve.
    if (!(bestMag > 0) || !std::isfinite(bestMag)) return false;
    if (best != c)
      for (std::size_t j = 0; j < n_; ++j) std::swap(at(c, j), at(best, j));
    const Scalar inverse = Scalar(1) / at(c, c);
    Scalar* pivotRow = &at(c, 0);
    for (std::size_t r = c + 1; r < n_; ++r) {
      Scalar* row = &at(r, 0);
      if (row[c] == Scalar{}) continue;
      // Each multiplier is stored in the entry it eliminates, so a_ ends up holding L below the
      // diagonal (its unit diagonal implied) and U on and above it. A zero entry needs no
      // elimination and keeps its zero multiplier.
      const Scalar f = row[c] * inverse;
      row[c] = f;
      for (std::size_t j = c + 1; j < n_; ++j) row[j] -= f * pivotRow[j];
    }
  }
  return true;
}

template <class Scalar>
void BasicDenseLu<Scalar>::solve(std::vector<Scalar>& b) const {
  // The swaps are replayed in the order factor made them, because each one acted on rows already
  // permuted by the earlier ones.
  for (std::size_t c = 0; c < n_; ++c)
    if (pivot_[c] != c) std::swap(b[c], b[pivot_[c]]);
  // Forward substitution with the unit lower factor; row 0 is left as it is.
  for (std::size_t r = 1; r < n_; ++r) {
    const Scalar* row = &a_[r * n_];
    Scalar sum = b[r];
    for (std::size_t j = 0; j < r; ++j) sum -= row[j] * b[j];
    b[r] = sum;
  }
  // Back substitution through U from the last row up; r-- > 0 counts down to 0 without the
  // unsigned index wrapping.
  for (std::size_t r = n_; r-- > 0;) {
    const Scalar* row = &a_[r * n_];
    Scalar sum = b[r];
    for (std::size_t j = r + 1; j < n_; ++j) sum -= row[j] * b[j];
    b[r] = sum / row[r];
  }
}

template class BasicDenseLu<double>;
template class BasicDenseLu<std::complex<double>>;

}  // namespace vw
