// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// LU factors of a small dense matrix with partial pivoting, kept so that many right-hand
// sides can be solved against one factorisation.

#include <complex>
#include <cstddef>
#include <vector>

namespace vw {

// Scalar: double, or std::complex<double> for the complex-shifted systems of a time step.
template <class Scalar>
class BasicDenseLu {
 public:
  // An n×n matrix of zeros to fill before factorising.
  void reset(std::size_t n);
  Scalar& at(std::size_t row, std::size_t col) { return a_[row * n_ + col]; }
  std::size_t size() const { return n_; }

  // False when a pivot vanishes (the matrix is singular to working precision).
  bool factor();
  // Solves in place; the vector holds the right-hand side and receives the solution.
  void solve(std::vector<Scalar>& b) const;

 private:
  std::size_t n_ = 0;
  std::vector<Scalar> a_;
  std::vector<std::size_t> pivot_;
};

using DenseLu = BasicDenseLu<double>;
using ComplexDenseLu = BasicDenseLu<std::complex<double>>;

}  // namespace vw
