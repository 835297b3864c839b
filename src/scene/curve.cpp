// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/curve.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace vw {
namespace {

// Hermite form of a non-uniform Catmull-Rom segment between p1 and p2.
glm::dvec3 nonUniformSegment(const glm::dvec3& p0, const glm::dvec3& p1, const glm::dvec3& p2,
                             const glm::dvec3& p3, double dt0, double dt1, double dt2, double w) {
  // The tangents at p1 and p2 for non-uniform knots are scaled by the middle interval dt1, which
  // turns the segment into a unit-parameter cubic Hermite. c2 and c3 are its coefficients, and the
  // return evaluates the cubic in w by Horner's rule.
  glm::dvec3 t1 = (p1 - p0) / dt0 - (p2 - p0) / (dt0 + dt1) + (p2 - p1) / dt1;
  glm::dvec3 t2 = (p2 - p1) / dt1 - (p3 - p1) / (dt1 + dt2) + (p3 - p2) / dt2;
  t1 *= dt1;
  t2 *= dt1;
  const glm::dvec3 c2 = -3.0 * p1 + 3.0 * p2 - 2.0 * t1 - t2;
  const glm::dvec3 c3 = 2.0 * p1 - 2.0 * p2 + t1 + t2;
  return p1 + w * (t1 + w * (c2 + w * c3));
}

// Needs at least two points. upper_bound finds the first cumulative length above s, and the index
// is clamped to 1 … size-1 so that s past the end lands on the last segment. A zero-length segment
// yields its start point.
glm::dvec3 polylinePoint(const std::vector<glm::dvec3>& points,
                         const std::vector<double>& cumulative, double s) {
  auto it = std::upper_bound(cumulative.begin(), cumulative.end(), s);
  std::size_t i = std::clamp<std::size_t>(it - cumulative.begin(), 1, points.size() - 1);
  const double len = cumulative[i] - cumulative[i - 1];
  const double f = len > 0 ? (s - cumulative[i - 1]) / len : 0;
  return glm::mix(points[i - 1], points[i], std::clamp(f, 0.0, 1.0));
}

// out[i] is the path length from the first point to point i; out[0] is 0 and the last entry is the
// total length.
std::vector<double> cumulativeLengths(const std::vector<glm::dvec3>& points) {
  std::vector<double> out(points.size(), 0.0);
  for (std::size_t i = 1; i < points.size(); ++i)
    out[i] = out[i - 1] + glm::distance(points[i - 1], points[i]);
  return out;
}

}  // namespace

// t is spread over the l - 1 segments; for example, 4 points and t = 0.5 give p = 1.5, so segment
// 1 at w = 0.5. t = 1 would index past the last segment, so it becomes the last segment at w = 1.
// A missing neighbour at either end is the next point mirrored through the end point.
glm::dvec3 catmullRomPoint(const std::vector<glm::dvec3>& points, double t) {
  const std::size_t l = points.size();
  if (l == 0) return {};
  if (l == 1) return points[0];
  const double p = static_cast<double>(l - 1) * std::clamp(t, 0.0, 1.0);
  std::size_t i = static_cast<std::size_t>(std::floor(p));
  double w = p - static_cast<double>(i);
  if (i >= l - 1) {
    i = l - 2;
    w = 1;
  }
  const glm::dvec3 p0 = i > 0 ? points[i - 1] : 2.0 * points[0] - points[1];
  const glm::dvec3& p1 = points[i];
  const glm::dvec3& p2 = points[i + 1];
  const glm::dvec3 p3 = i + 2 < l ? points[i + 2] : 2.0 * points[l - 1] - points[l - 2];
  // Centripetal: knot spacing by the square root of the chord length.
  auto knot = [](const glm::dvec3& a, const glm::dvec3& b) {
    const glm::dvec3 d = b - a;
    return std::pow(glm::dot(d, d), 0.25);
  };
  double dt0 = knot(p0, p1), dt1 = knot(p1, p2), dt2 = knot(p2, p3);
  // Coincident points would divide by zero. A tiny middle interval is set to 1, and tiny outer
  // intervals copy the middle one.
  if (dt1 < 1e-4) dt1 = 1;
  if (dt0 < 1e-4) dt0 = dt1;
  if (dt2 < 1e-4) dt2 = dt1;
  return nonUniformSegment(p0, p1, p2, p3, dt0, dt1, dt2, w);
}

// A Catmull-Rom curve is first made dense at 64 points per segment, and the result is then
// resampled at equal arc lengths along that polyline; a polyline kind uses the points as given.
// count is floored at 1. Empty input yields count + 1 zero vectors, and a single point is repeated
// count + 1 times.
std::vector<glm::dvec3> sampleCurve(const std::vector<glm::dvec3>& points, CurveKind kind,
                                    int count) {
  count = std::max(1, count);
  if (points.empty()) return std::vector<glm::dvec3>(count + 1);
  std::vector<glm::dvec3> dense = points;
  if (kind == CurveKind::CatmullRom && points.size() > 1) {
    const int divisions = 64 * static_cast<int>(points.size() - 1);
    dense.clear();
    for (int i = 0; i <= divisions; ++i)
      dense.push_back(catmullRomPoint(points, 1.0 * i / divisions));
  }
  if (dense.size() == 1) return std::vector<glm::dvec3>(count + 1, dense[0]);
  const std::vector<double> cumulative = cumulativeLengths(dense);
  std::vector<glm::dvec3> out;
  out.reserve(count + 1);
  for (int i = 0; i <= count; ++i)
    out.push_back(polylinePoint(dense, cumulative, cumulative.back() * i / count));
  return out;
}

}  // namespace vw
