// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/wire_route.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace vw {
namespace {

// The shared corner rule: the longer horizontal run first, each run only when longer than
// 0.02, a closing corner when the last one misses the far end.
void addCorners(std::vector<glm::dvec3>& pts, double xa, double za, double xb, double zb,
                double h) {
  // Example: from (0, 0) to (1, 0.01), dx = 1 is run first, giving (1, h, 0); dz = 0.01 is too
  // short for a run, so the closing check adds (1, h, 0.01).
  const double dx = std::abs(xb - xa), dz = std::abs(zb - za);
  if (dx >= dz) {
    if (dx > 0.02) pts.emplace_back(xb, h, za);
    if (dz > 0.02) pts.emplace_back(xb, h, zb);
  } else {
    if (dz > 0.02) pts.emplace_back(xa, h, zb);
    if (dx > 0.02) pts.emplace_back(xb, h, zb);
  }
  // Callers put two points in `pts` first, so back() always has a point to read.
  const glm::dvec3& last = pts.back();
  if (std::abs(last.x - xb) > 0.001 || std::abs(last.z - zb) > 0.001) pts.emplace_back(xb, h, zb);
}

}  // namespace

std::pair<glm::dvec3, glm::dvec3> raisedEnds(glm::dvec3 a, glm::dvec3 b, double boardHeight) {
  a.y = std::max(a.y, boardHeight + 0.02);
  b.y = std::max(b.y, boardHeight + 0.02);
  return {a, b};
}

double wireJitter(const glm::dvec3& a, const glm::dvec3& b) {
  // Taking fmod of a non-negative value gives [0, 1), so the result lies in [-0.025, 0.025); the
  // ends have different weights, so swapping a and b gives a different offset.
  const double v = std::abs(a.x * 12.9898 + a.z * 78.233 + b.x * 37.719 + b.z * 9.131);
  return (std::fmod(v, 1.0) - 0.5) * 0.05;
}

std::vector<glm::dvec3> flatWirePoints(const WireTubeInput& in, double boardHeight) {
  const auto [a, b] = raisedEnds(in.a, in.b, boardHeight);
  const double p = wireJitter(a, b);
  // Example: with lift 1 and p = 0.01, h = boardHeight + 0.07 + 0.01 + 0.002; lift is capped at 2
  // but has no lower bound.
  const double h = boardHeight + 0.07 + 0.01 * std::min(in.lift, 2.0) + 0.2 * std::abs(p);
  // Only the running corners are shifted, by at most 0.00625 on both axes; the ends a and b stay
  // on their holes.
  const double xa = a.x + 0.25 * p, za = a.z + 0.25 * p;
  const double xb = b.x + 0.25 * p, zb = b.z + 0.25 * p;
  std::vector<glm::dvec3> pts{a, {xa, h, za}};
  addCorners(pts, xa, za, xb, zb, h);
  pts.push_back(b);
  return pts;
}

std::vector<glm::dvec3> arcWirePoints(const WireTubeInput& in, double boardHeight) {
  const auto [a, b] = raisedEnds(in.a, in.b, boardHeight);
  const double p = wireJitter(a, b);
  const glm::dvec3 a1(a.x, std::max(a.y, boardHeight) + 0.12, a.z);
  const glm::dvec3 b1(b.x, std::max(b.y, boardHeight) + 0.12, b.z);
  glm::dvec3 apex = (a1 + b1) * 0.5;
  // Example: ends 3 apart with lift 1 put the apex 0.2 + 0.3 = 0.5 above the midpoint of a1 and
  // b1; the jitter shifts it sideways in x by the full p.
  apex.y += 0.2 + 0.1 * in.lift * glm::distance(a, b);
  apex.x += p;
  return {a, a1, apex, b1, b};
}

TubeMesh wireTube(const WireTubeInput& in, double boardHeight) {
  TubeMesh tube;
  tube.radius = in.radius;
  if (in.style == WireStyle::Arc) {
    tube.points = arcWirePoints(in, boardHeight);
    tube.curve = CurveKind::CatmullRom;
    tube.tubularSegments = 28;
    tube.radialSegments = 8;
    return tube;
  }
  tube.points = flatWirePoints(in, boardHeight);
  // The same raised ends flatWirePoints used, needed again here for the length.
  const auto [a, b] = raisedEnds(in.a, in.b, boardHeight);
  // Example: ends 0.5 apart with 6 route points give 24 + 24 = 48 segments, which is then clamped
  // to the range 12 to 64.
  const int byLength = static_cast<int>(std::floor(48 * glm::distance(a, b))) +
                       4 * static_cast<int>(tube.points.size());
  tube.tubularSegments = std::max(12, std::min(64, byLength));
  tube.radialSegments = 6;
  return tube;
}

std::vector<glm::dvec3> flowPath(const glm::dvec3& a0, const glm::dvec3& b0, double boardHeight) {
  const auto [a, b] = raisedEnds(a0, b0, boardHeight);
  // A fixed height with no jitter, so each particle path is independent of its wire's own offset.
  const double h = boardHeight + 0.075;
  std::vector<glm::dvec3> pts{a, {a.x, h, a.z}};
  addCorners(pts, a.x, a.z, b.x, b.z, h);
  pts.push_back(b);
  return pts;
}

glm::dvec3 pointAlongPath(const std::vector<glm::dvec3>& points, double u) {
  if (points.empty()) return {};
  if (points.size() == 1) return points[0];
  // u is clamped to [0, 0.999], so the last point itself is never returned; segment lengths are
  // ignored. Example: with 5 points and u = 0.5, s = 2, which gives exactly points[2].
  const double s = std::min(0.999, std::max(0.0, u)) * static_cast<double>(points.size() - 1);
  // The min keeps i on the last segment even when floor(s) reaches the final index.
  const std::size_t i = std::min(points.size() - 2, static_cast<std::size_t>(std::floor(s)));
  return glm::mix(points[i], points[i + 1], s - static_cast<double>(i));
}

}  // namespace vw
