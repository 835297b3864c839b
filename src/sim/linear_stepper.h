// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A linear circuit between two changes of its network, as x' = A·x + b over its stored
// quantities (capacitor voltages, inductor currents), stepped in time.
//
// The step is the (2,2) Padé approximant of the exponential, the stability function of the
// two-stage Gauss method: fourth order, A-stable, an undamped oscillation keeps its amplitude
// exactly and loses phase only as (ωh)^5/720 a step, where the trapezoidal rule loses
// (ωh)^3/12. So a ring followed over a thousand cycles stays in phase at a few dozen steps a
// cycle. Like the trapezoidal rule it does not damp a mode much faster than the step: after
// every discontinuity a short backward-Euler step takes such modes to rest first.

#include <complex>
#include <cstddef>
#include <utility>
#include <vector>

#include "sim/dense_lu.h"

namespace vw {

class LinearStepper {
 public:
  // A is n×n, row by row; b has n entries.
  void setSystem(std::vector<double> a, std::vector<double> b);
  std::size_t size() const { return b_.size(); }
  // Another b of the same size (a source that follows time); A and its factors stay.
  void setForcing(std::vector<double> b) { b_ = std::move(b); }

  // x' at x.
  std::vector<double> derivative(const std::vector<double>& x) const;
  // x advanced by h.
  void step(std::vector<double>& x, double h);
  // x advanced by h with backward Euler, which damps every mode much faster than h at once.
  void eulerStep(std::vector<double>& x, double h) const;

  // The eigenvalues of A.
  std::vector<std::complex<double>> modes() const;

 private:
  struct Shifted {
    double h = 0;
    ComplexDenseLu lu;  // A·h - (3 + i√3)·I, factored
    bool usable = false;
  };
  const Shifted& shifted(double h);

  std::vector<double> a_, b_;
  Shifted cache_[2];  // a step and its halves use two
  std::size_t nextSlot_ = 0;
};

}  // namespace vw
