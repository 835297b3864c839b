// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/linear_stepper.h"

#include <cmath>
#include <limits>
#include <utility>

namespace vw {
namespace {

using Complex = std::complex<double>;

// The poles of the (2,2) Padé approximant, z² - 6z + 12 = 0, are 3 ± i√3; with them
// R(z) - 1 = z·S(z) and S(z) = 2·Re(-2√3·i / (z - (3 + i√3))) for real z.
const Complex kPole{3, std::sqrt(3.0)};
const double kResidueScale = 4 * std::sqrt(3.0);  // h·S(Ah)·f = h·4√3·Im((Ah - pole)⁻¹·f)

}  // namespace

// a is n×n row-major and b has n entries. Both cache slots are invalidated because their factors
// were built from the old A.
void LinearStepper::setSystem(std::vector<double> a, std::vector<double> b) {
  a_ = std::move(a);
  b_ = std::move(b);
  for (auto& slot : cache_) slot.usable = false;
}

// Returns A·x + b, the time derivative at state x.
std::vector<double> LinearStepper::derivative(const std::vector<double>& x) const {
  const std::size_t n = b_.size();
  std::vector<double> f = b_;
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j) f[i] += a_[i * n + j] * x[j];
  return f;
}

// A two-slot cache keyed by the exact step h, refilled in turn. Alternating between two step sizes
// reuses both factorisations, while a third size evicts the older one.
const LinearStepper::Shifted& LinearStepper::shifted(double h) {
  for (const auto& slot : cache_)
    if (slot.usable && slot.h == h) return slot;
  Shifted& slot = cache_[nextSlot_];
  nextSlot_ = (nextSlot_ + 1) % 2;
  const std::size_t n = b_.size();
  slot.lu.reset(n);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j) slot.lu.at(i, j) = a_[i * n + j] * h;
  // The system factored is A·h − pole·I, in complex arithmetic.
  for (std::size_t i = 0; i < n; ++i) slot.lu.at(i, i) -= kPole;
  slot.h = h;
  // The poles lie in the right half-plane and A's modes do not: the system is regular.
  slot.usable = slot.lu.factor();
  return slot;
}

void LinearStepper::step(std::vector<double>& x, double h) {
  const std::size_t n = b_.size();
  if (n == 0) return;
  std::vector<double> f = derivative(x);
  const Shifted& s = shifted(h);
  // If the shifted matrix could not be factored, x is left unchanged.
  if (!s.usable) return;
  std::vector<Complex> w(f.begin(), f.end());
  // w solves (A·h − pole)·w = f, so the imaginary part of w gives the increment h·S(Ah)·f.
  s.lu.solve(w);
  for (std::size_t i = 0; i < n; ++i) x[i] += h * kResidueScale * w[i].imag();
}

// One backward-Euler step. Because the system is linear, x + h·(I − hA)⁻¹(Ax + b) is the exact
// implicit update. It factors afresh on every call, with no cache, and leaves x unchanged when I −
// hA is singular.
void LinearStepper::eulerStep(std::vector<double>& x, double h) const {
  const std::size_t n = b_.size();
  if (n == 0) return;
  DenseLu lu;
  lu.reset(n);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j) lu.at(i, j) = (i == j ? 1 : 0) - h * a_[i * n + j];
  if (!lu.factor()) return;
  std::vector<double> f = derivative(x);
  lu.solve(f);
  for (std::size_t i = 0; i < n; ++i) x[i] += h * f[i];
}

// Hessenberg form by stabilised elementary similarity transforms, then shifted QR steps
// with Givens rotations until the subdiagonal vanishes.
std::vector<Complex> LinearStepper::modes() const {
  const std::size_t n = b_.size();
  std::vector<Complex> h(a_.begin(), a_.end());
  auto at = [&](std::size_t i, std::size_t j) -> Complex& { return h[i * n + j]; };
  // Clears column m−1 below the subdiagonal. The row swap is paired with the same column swap, so
  // the transform stays a similarity and the eigenvalues are kept.
  for (std::size_t m = 1; m + 1 < n; ++m) {
    std::size_t pivot = m;
    for (std::size_t i = m + 1; i < n; ++i)
      if (std::abs(at(i, m - 1)) > std::abs(at(pivot, m - 1))) pivot = i;
    if (pivot != m) {
      for (std::size_t j = 0; j < n; ++j) std::swap(at(pivot, j), at(m, j));
      for (std::size_t i = 0; i < n; ++i) std::swap(at(i, pivot), at(i, m));
    }
    if (at(m, m - 1) == Complex{}) continue;
    for (std::size_t i = m + 1; i < n; ++i) {
      Complex y = at(i, m - 1) / at(m, m - 1);
      if (y == Complex{}) continue;
      // The row elimination is followed by the inverse column operation; together they form a
      // similarity transform.
      for (std::size_t j = 0; j < n; ++j) at(i, j) -= y * at(m, j);
      for (std::size_t k = 0; k < n; ++k) at(k, m) += y * at(k, i);
    }
  }

  std::vector<Complex> out;
  const double eps = std::numeric_limits<double>::epsilon();
  // hi marks the end of the still-active block. Eigenvalues are taken from its bottom as they
  // deflate, so out is in deflation order, not sorted. For n = 0 the result is empty.
  std::size_t hi = n;
  int iterations = 0;
  while (hi > 0) {
    std::size_t lo = hi - 1;
    // lo moves up while the subdiagonal entry is not negligible against its two diagonal
    // neighbours; it stops where the matrix splits.
    while (lo > 0 && std::abs(at(lo, lo - 1)) >
                         eps * (std::abs(at(lo - 1, lo - 1)) + std::abs(at(lo, lo))))
      --lo;
    if (lo > 0) at(lo, lo - 1) = 0;
    // Once the bottom entry is isolated, or after 60·n iterations on it, the diagonal entry is
    // taken as an eigenvalue as it stands.
    if (lo == hi - 1 || iterations > 60 * static_cast<int>(n)) {
      out.push_back(at(hi - 1, hi - 1));
      --hi;
      iterations = 0;
      continue;
    }
    ++iterations;
    // Wilkinson's shift: the eigenvalue of the trailing 2×2 block nearer its last entry;
    // now and then an exceptional one breaks a cycle.
    Complex a = at(hi - 2, hi - 2), b = at(hi - 2, hi - 1), c = at(hi - 1, hi - 2),
            d = at(hi - 1, hi - 1);
    Complex mean = (a + d) / 2.0, half = (a - d) / 2.0;
    Complex root = std::sqrt(half * half + b * c);
    Complex shift = std::abs(mean + root - d) < std::abs(mean - root - d) ? mean + root : mean - root;
    // On iterations 10, 21, 32, and so on, the shift becomes d + |c| instead.
    if (iterations % 11 == 10) shift = d + std::abs(c);
    // One shifted QR step: subtract the shift, reduce with Givens rotations (Q*·H), apply them on
    // the right (R·Q), then add the shift back.
    for (std::size_t i = lo; i < hi; ++i) at(i, i) -= shift;
    std::vector<std::pair<Complex, Complex>> rotations;
    for (std::size_t k = lo; k + 1 < hi; ++k) {
      Complex p = at(k, k), q = at(k + 1, k);
      double r = std::hypot(std::abs(p), std::abs(q));
      Complex cs = r > 0 ? p / r : 1.0, sn = r > 0 ? q / r : 0.0;
      rotations.push_back({cs, sn});
      for (std::size_t j = k; j < hi; ++j) {
        Complex u = at(k, j), v = at(k + 1, j);
        at(k, j) = std::conj(cs) * u + std::conj(sn) * v;
        at(k + 1, j) = -sn * u + cs * v;
      }
    }
    for (std::size_t k = lo; k + 1 < hi; ++k) {
      auto [cs, sn] = rotations[k - lo];
      // Because the matrix is Hessenberg, column k has entries no lower than row k+2, so the
      // right-side rotation stops there.
      for (std::size_t i = lo; i <= std::min(k + 2, hi - 1); ++i) {
        Complex u = at(i, k), v = at(i, k + 1);
        at(i, k) = u * cs + v * sn;
        at(i, k + 1) = -u * std::conj(sn) + v * std::conj(cs);
      }
    }
    for (std::size_t i = lo; i < hi; ++i) at(i, i) += shift;
  }
  return out;
}

}  // namespace vw
