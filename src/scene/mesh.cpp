// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/mesh.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <glm/geometric.hpp>
#include <numbers>
#include <type_traits>

#include "scene/curve.h"

namespace vw {
namespace {

constexpr double kPi = std::numbers::pi;

// Keeps the vertex attributes in parallel arrays. vertex returns the new index, so callers reach
// neighbours by offsets from a first index. A zero normal becomes +y; any other is normalised.
struct Builder {
  MeshData data;

  std::uint32_t vertex(const glm::dvec3& p, const glm::dvec3& n, glm::dvec2 uv = {0, 0}) {
    data.positions.emplace_back(p);
    data.uvs.emplace_back(uv);
    const double len = glm::length(n);
    data.normals.emplace_back(len > 0 ? n / len : glm::dvec3(0, 1, 0));
    return static_cast<std::uint32_t>(data.positions.size() - 1);
  }
  void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    data.indices.insert(data.indices.end(), {a, b, c});
  }
  // Quad a-b-c-d given counter-clockwise as seen from its front.
  void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    // Splits the quad along the diagonal a-c, which keeps both triangles in a-b-c-d winding order.
    triangle(a, b, c);
    triangle(a, c, d);
  }
};

// A profile turned about +y. Each profile point is (radius, y) with its outward normal
// (radial, y), listed from top to bottom.
struct ProfilePoint {
  double r, y, nr, ny;
};

// Makes one ring per profile point with segments + 1 vertices each; the last repeats angle 0 so
// the seam has its own vertices. th = 0 lies on +z and turns toward +x. Indices start from
// `first`, so the rings can follow geometry already in the builder. With 4 segments a row holds 5
// vertices, and each quad joins row i to row i + 1.
void lathe(Builder& b, const std::vector<ProfilePoint>& profile, int segments) {
  const auto first = static_cast<std::uint32_t>(b.data.positions.size());
  for (const ProfilePoint& p : profile) {
    for (int j = 0; j <= segments; ++j) {
      const double th = 2 * kPi * j / segments;
      b.vertex({p.r * std::sin(th), p.y, p.r * std::cos(th)},
               {p.nr * std::sin(th), p.ny, p.nr * std::cos(th)});
    }
  }
  const auto row = static_cast<std::uint32_t>(segments + 1);
  for (std::uint32_t i = 0; i + 1 < profile.size(); ++i) {
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
      const std::uint32_t a = first + i * row + j;
      b.quad(a, a + row, a + row + 1, a + 1);
    }
  }
}

// A fan around a centre vertex. The winding is reversed for a downward disc so that the front face
// points along its normal.
void disc(Builder& b, double radius, double y, int segments, bool up) {
  const glm::dvec3 n(0, up ? 1 : -1, 0);
  const std::uint32_t centre = b.vertex({0, y, 0}, n);
  for (int j = 0; j <= segments; ++j) {
    const double th = 2 * kPi * j / segments;
    b.vertex({radius * std::sin(th), y, radius * std::cos(th)}, n);
  }
  for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
    if (up)
      b.triangle(centre, centre + 1 + j, centre + 2 + j);
    else
      b.triangle(centre, centre + 2 + j, centre + 1 + j);
  }
}

// Each face is centred at normal × half-size, with corners at c ± u ± v. Since u × v is the
// normal, the corners run counter-clockwise seen from outside. Four vertices per face keep the
// normals flat, so a box has 24 vertices and 12 triangles.
MeshData build(const BoxMesh& m) {
  Builder b;
  const glm::dvec3 h(m.width / 2, m.height / 2, m.depth / 2);
  // Each face: normal, and two in-face axes u, v with u x v = normal.
  const glm::dvec3 faces[6][3] = {
      {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}};
  for (const auto& f : faces) {
    const glm::dvec3 c = f[0] * h, u = f[1] * h, v = f[2] * h;
    const std::uint32_t a = b.vertex(c - u - v, f[0]);
    b.vertex(c + u - v, f[0]);
    b.vertex(c + u + v, f[0]);
    b.vertex(c - u + v, f[0]);
    b.quad(a, a + 1, a + 2, a + 3);
  }
  return b.data;
}

MeshData build(const CylinderMesh& m) {
  Builder b;
  // The side normal is (1, slope) in radial and vertical terms before vertex normalises it. For
  // example, top radius 0, bottom 1 and height 2 give slope 0.5, tilting the normal upward as on a
  // cone. The height is floored to avoid dividing by zero, and a zero radius gets no cap.
  const double slope = (m.radiusBottom - m.radiusTop) / std::max(m.height, 1e-12);
  lathe(b, {{m.radiusTop, m.height / 2, 1, slope}, {m.radiusBottom, -m.height / 2, 1, slope}},
        m.radialSegments);
  if (!m.openEnded) {
    if (m.radiusTop > 0) disc(b, m.radiusTop, m.height / 2, m.radialSegments, true);
    if (m.radiusBottom > 0) disc(b, m.radiusBottom, -m.height / 2, m.radialSegments, false);
  }
  return b.data;
}

// Samples a meridian arc with phi measured from +y: 0 is the top, π/2 the equator, π the bottom.
// The outward normal is (sin phi, cos phi).
std::vector<ProfilePoint> arcProfile(double radius, double yCentre, double fromPhi, double toPhi,
                                     int steps) {
  std::vector<ProfilePoint> out;
  for (int i = 0; i <= steps; ++i) {
    const double phi = fromPhi + (toPhi - fromPhi) * i / steps;
    const double s = std::sin(phi), c = std::cos(phi);
    out.push_back({radius * s, yCentre + radius * c, s, c});
  }
  return out;
}

// upperHalf stops the arc at the equator, which leaves the dome's base open.
MeshData build(const SphereMesh& m) {
  Builder b;
  lathe(b, arcProfile(m.radius, 0, 0, m.upperHalf ? kPi / 2 : kPi, m.heightSegments),
        m.widthSegments);
  return b.data;
}

// Two quarter arcs, centred length/2 above and below the origin. The lathe joins their equator
// rows into the straight middle, so the total height is length + 2·radius.
MeshData build(const CapsuleMesh& m) {
  Builder b;
  std::vector<ProfilePoint> profile = arcProfile(m.radius, m.length / 2, 0, kPi / 2, m.capSegments);
  const std::vector<ProfilePoint> bottom =
      arcProfile(m.radius, -m.length / 2, kPi / 2, kPi, m.capSegments);
  profile.insert(profile.end(), bottom.begin(), bottom.end());
  lathe(b, profile, m.radialSegments);
  return b.data;
}

// u runs along the centre circle in the xy plane up to `arc` radians, so a part torus is possible;
// v runs around the tube. The normal p - centre points away from the tube's centreline. Rows are
// indexed by v, each holding tubularSegments + 1 vertices.
MeshData build(const TorusMesh& m) {
  Builder b;
  for (int j = 0; j <= m.radialSegments; ++j) {
    const double v = 2 * kPi * j / m.radialSegments;
    for (int i = 0; i <= m.tubularSegments; ++i) {
      const double u = m.arc * i / m.tubularSegments;
      const glm::dvec3 centre(m.radius * std::cos(u), m.radius * std::sin(u), 0);
      const glm::dvec3 p((m.radius + m.tube * std::cos(v)) * std::cos(u),
                         (m.radius + m.tube * std::cos(v)) * std::sin(u), m.tube * std::sin(v));
      b.vertex(p, p - centre);
    }
  }
  const auto row = static_cast<std::uint32_t>(m.tubularSegments + 1);
  for (std::uint32_t j = 1; j <= static_cast<std::uint32_t>(m.radialSegments); ++j) {
    for (std::uint32_t i = 1; i <= static_cast<std::uint32_t>(m.tubularSegments); ++i) {
      const std::uint32_t a = row * j + i - 1, bb = row * (j - 1) + i - 1, c = row * (j - 1) + i,
                          d = row * j + i;
      b.triangle(a, bb, d);
      b.triangle(bb, c, d);
    }
  }
  return b.data;
}

// A plane in the xy plane facing +z, with uv running 0 … 1 across the corners.
MeshData build(const PlaneMesh& m) {
  Builder b;
  const glm::dvec3 n(0, 0, 1);
  const double w = m.width / 2, h = m.height / 2;
  const std::uint32_t a = b.vertex({-w, -h, 0}, n, {0, 0});
  b.vertex({w, -h, 0}, n, {1, 0});
  b.vertex({w, h, 0}, n, {1, 1});
  b.vertex({-w, h, 0}, n, {0, 1});
  b.quad(a, a + 1, a + 2, a + 3);
  return b.data;
}

// Vertices alternate inner and outer at each angle (index 2j inner, 2j + 1 outer). Indices start
// at 0 because the builder is empty here.
MeshData build(const RingMesh& m) {
  Builder b;
  const glm::dvec3 n(0, 0, 1);
  for (int j = 0; j <= m.thetaSegments; ++j) {
    const double th = 2 * kPi * j / m.thetaSegments;
    b.vertex({m.innerRadius * std::cos(th), m.innerRadius * std::sin(th), 0}, n);
    b.vertex({m.outerRadius * std::cos(th), m.outerRadius * std::sin(th), 0}, n);
  }
  for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(m.thetaSegments); ++j)
    b.quad(2 * j, 2 * j + 1, 2 * j + 3, 2 * j + 2);
  return b.data;
}

MeshData build(const CircleMesh& m) {
  Builder b;
  const glm::dvec3 n(0, 0, 1);
  const std::uint32_t centre = b.vertex({0, 0, 0}, n);
  for (int j = 0; j <= m.segments; ++j) {
    const double th = 2 * kPi * j / m.segments;
    b.vertex({m.radius * std::cos(th), m.radius * std::sin(th), 0}, n);
  }
  for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(m.segments); ++j)
    b.triangle(centre, centre + 1 + j, centre + 2 + j);
  return b.data;
}

// Picks the axis with the smallest component of t, the one least parallel to it. t × (a × t)
// equals a·|t|² − t·(t·a), the part of a perpendicular to t, which avoids near-parallel cross
// products.
glm::dvec3 anyPerpendicular(const glm::dvec3& t) {
  const glm::dvec3 a =
      std::abs(t.x) <= std::abs(t.y) && std::abs(t.x) <= std::abs(t.z)
          ? glm::dvec3(1, 0, 0)
          : (std::abs(t.y) <= std::abs(t.z) ? glm::dvec3(0, 1, 0) : glm::dvec3(0, 0, 1));
  return glm::normalize(glm::cross(t, glm::cross(a, t)));
}

// Samples the path evenly by arc length, giving segs + 1 equally spaced rings.
MeshData build(const TubeMesh& m) {
  Builder b;
  const int segs = std::max(1, m.tubularSegments);
  const std::vector<glm::dvec3> pts = sampleCurve(m.points, m.curve, segs);
  // Tangents by neighbours; a degenerate stretch keeps the previous direction.
  std::vector<glm::dvec3> tangents(pts.size(), glm::dvec3(0, 1, 0));
  glm::dvec3 last(0, 1, 0);
  for (std::size_t i = 0; i < pts.size(); ++i) {
    // Uses central differences, with one-sided differences at the two ends.
    const glm::dvec3 d = pts[std::min(i + 1, pts.size() - 1)] - pts[i > 0 ? i - 1 : 0];
    if (glm::length(d) > 1e-12) last = glm::normalize(d);
    tangents[i] = last;
  }
  // Parallel transport keeps the tube from twisting along the path.
  glm::dvec3 normal = anyPerpendicular(tangents[0]);
  const auto first = static_cast<std::uint32_t>(b.data.positions.size());
  for (std::size_t i = 0; i < pts.size(); ++i) {
    if (i > 0) {
      // Turns the normal about the axis between successive tangents, by the angle between them
      // (Rodrigues' rotation), so that it follows the bend. The normal is then made perpendicular
      // to the new tangent again to cancel drift. Parallel tangents skip the rotation.
      const glm::dvec3 axis = glm::cross(tangents[i - 1], tangents[i]);
      const double s = glm::length(axis);
      if (s > 1e-9) {
        const glm::dvec3 k = axis / s;
        const double c = glm::dot(tangents[i - 1], tangents[i]);
        const double angle = std::atan2(s, c);
        normal = normal * std::cos(angle) + glm::cross(k, normal) * std::sin(angle) +
                 k * glm::dot(k, normal) * (1 - std::cos(angle));
      }
      normal = glm::normalize(normal - tangents[i] * glm::dot(normal, tangents[i]));
    }
    const glm::dvec3 binormal = glm::cross(tangents[i], normal);
    for (int j = 0; j <= m.radialSegments; ++j) {
      const double v = 2 * kPi * j / m.radialSegments;
      const glm::dvec3 dir = std::cos(v) * normal + std::sin(v) * binormal;
      b.vertex(pts[i] + m.radius * dir, dir);
    }
  }
  const auto row = static_cast<std::uint32_t>(m.radialSegments + 1);
  for (std::uint32_t i = 0; i + 1 < pts.size(); ++i) {
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(m.radialSegments); ++j) {
      const std::uint32_t a = first + i * row + j;
      b.quad(a, a + 1, a + row + 1, a + row);
    }
  }
  return b.data;
}

// A straight step adds its end point. A quadratic step adds curveSegments points of the Bézier
// from the current point through `control` to `to`, without repeating the start. The outline is
// then deduplicated, a repeated closing point is dropped, and the outline is turned
// counter-clockwise when its signed area is negative; only the sign of that doubled area matters.
std::vector<glm::dvec2> outlinePoints(const ExtrudeMesh& m) {
  std::vector<glm::dvec2> out{m.start};
  glm::dvec2 at = m.start;
  for (const OutlineStep& s : m.steps) {
    if (s.quadratic) {
      const int n = std::max(1, m.curveSegments);
      for (int i = 1; i <= n; ++i) {
        const double t = 1.0 * i / n, u = 1 - t;
        out.push_back(u * u * at + 2 * u * t * s.control + t * t * s.to);
      }
    } else {
      out.push_back(s.to);
    }
    at = s.to;
  }
  // Closed outline: drop a repeated start and repeated neighbours.
  std::vector<glm::dvec2> clean;
  for (const glm::dvec2& p : out)
    if (clean.empty() || glm::distance(clean.back(), p) > 1e-9) clean.push_back(p);
  while (clean.size() > 1 && glm::distance(clean.front(), clean.back()) <= 1e-9) clean.pop_back();
  double area = 0;
  for (std::size_t i = 0; i < clean.size(); ++i) {
    const glm::dvec2& p = clean[i];
    const glm::dvec2& q = clean[(i + 1) % clean.size()];
    area += p.x * q.y - q.x * p.y;
  }
  if (area < 0) std::reverse(clean.begin(), clean.end());
  return clean;
}

double cross2(const glm::dvec2& a, const glm::dvec2& b) { return a.x * b.y - a.y * b.x; }

// Ear clipping of a simple counter-clockwise polygon; triangles as index triples.
std::vector<std::uint32_t> triangulate(const std::vector<glm::dvec2>& poly) {
  // Each pass clips the first convex vertex whose triangle holds no other remaining vertex, then
  // removes that vertex. Points on an edge count as inside, which rejects ears that touch other
  // vertices. guard caps the work at n² passes.
  std::vector<std::uint32_t> idx(poly.size());
  for (std::uint32_t i = 0; i < idx.size(); ++i) idx[i] = i;
  std::vector<std::uint32_t> tris;
  std::size_t guard = 0;
  while (idx.size() > 3 && guard < poly.size() * poly.size()) {
    ++guard;
    bool clipped = false;
    for (std::size_t i = 0; i < idx.size(); ++i) {
      const std::uint32_t a = idx[(i + idx.size() - 1) % idx.size()], b = idx[i],
                          c = idx[(i + 1) % idx.size()];
      // Reflex or collinear corners are not ears.
      if (cross2(poly[b] - poly[a], poly[c] - poly[b]) <= 0) continue;
      bool inside = false;
      for (std::uint32_t k : idx) {
        if (k == a || k == b || k == c) continue;
        const glm::dvec2& p = poly[k];
        if (cross2(poly[b] - poly[a], p - poly[a]) >= 0 &&
            cross2(poly[c] - poly[b], p - poly[b]) >= 0 &&
            cross2(poly[a] - poly[c], p - poly[c]) >= 0) {
          inside = true;
          break;
        }
      }
      if (inside) continue;
      tris.insert(tris.end(), {a, b, c});
      idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
      break;
    }
    if (!clipped) break;  // not simple; what is left is dropped
  }
  // The last three vertices close the polygon as one triangle.
  if (idx.size() == 3) tris.insert(tris.end(), {idx[0], idx[1], idx[2]});
  return tris;
}

// The outline pushed outward by d along each corner's mitred normal.
std::vector<glm::dvec2> offsetOutline(const std::vector<glm::dvec2>& poly, double d) {
  // The mitre is the normalised sum of the outward normals of the two edges; (e.y, -e.x) points to
  // the right of the direction of travel, which is outside for a counter-clockwise outline.
  // Dividing d by the cosine of the half angle moves both edges out by exactly d. At a right angle
  // the point moves d·√2 ≈ 1.414d. The cosine is floored at 0.25, so a sharp corner moves out at
  // most 4d.
  std::vector<glm::dvec2> out(poly.size());
  const std::size_t n = poly.size();
  for (std::size_t i = 0; i < n; ++i) {
    const glm::dvec2 e0 = glm::normalize(poly[i] - poly[(i + n - 1) % n]);
    const glm::dvec2 e1 = glm::normalize(poly[(i + 1) % n] - poly[i]);
    const glm::dvec2 n0(e0.y, -e0.x), n1(e1.y, -e1.x);
    glm::dvec2 miter = n0 + n1;
    const double len = glm::length(miter);
    miter = len > 1e-9 ? miter / len : n1;
    const double cosHalf = std::max(0.25, glm::dot(miter, n1));
    out[i] = poly[i] + miter * (d / cosHalf);
  }
  return out;
}

// An outline with fewer than three points builds nothing. Front layers go from offset 0 at z =
// -bevelThickness to offset bevelSize at z = 0, and the back layers mirror them past depth.
// Example: 2 bevel segments use angles 0, π/4 and π/2, giving (0, -t), (0.707s, -0.707t), (s, 0),
// then (s, depth), (0.707s, depth + 0.707t), (0, depth + t). With no bevel there are two layers at
// z 0 and depth, both offset by bevelSize.
MeshData build(const ExtrudeMesh& m) {
  Builder b;
  const std::vector<glm::dvec2> poly = outlinePoints(m);
  if (poly.size() < 3) return b.data;
  // Layers from front to back: (outward offset, z).
  std::vector<std::pair<double, double>> layers;
  const int bevel =
      (m.bevelSegments > 0 && (m.bevelSize > 0 || m.bevelThickness > 0)) ? m.bevelSegments : 0;
  for (int k = 0; k <= bevel; ++k) {
    const double a = bevel ? kPi / 2 * k / bevel : kPi / 2;
    layers.emplace_back(m.bevelSize * std::sin(a), -m.bevelThickness * std::cos(a));
  }
  for (int k = bevel; k >= 0; --k) {
    const double a = bevel ? kPi / 2 * k / bevel : kPi / 2;
    layers.emplace_back(m.bevelSize * std::sin(a), m.depth + m.bevelThickness * std::cos(a));
  }
  std::vector<std::vector<glm::dvec3>> rings;
  for (const auto& [offset, z] : layers) {
    std::vector<glm::dvec3> ring;
    for (const glm::dvec2& p : offsetOutline(poly, offset)) ring.emplace_back(p.x, p.y, z);
    rings.push_back(std::move(ring));
  }
  // Sides: each outline edge gets its own column of vertices, smooth across the layers.
  const std::size_t n = poly.size();
  // Each outline edge gets its own vertices, so the corners between edges stay sharp. Each vertex
  // normal sums the faces on either side of its layer, so the bevel shades smoothly. A degenerate
  // face adds nothing.
  for (std::size_t e = 0; e < n; ++e) {
    const std::size_t e2 = (e + 1) % n;
    std::vector<glm::dvec3> faceNormals;
    for (std::size_t l = 0; l + 1 < rings.size(); ++l) {
      const glm::dvec3 fn = glm::cross(rings[l][e2] - rings[l][e], rings[l + 1][e] - rings[l][e]);
      const double len = glm::length(fn);
      faceNormals.push_back(len > 1e-15 ? fn / len : glm::dvec3(0));
    }
    const auto first = static_cast<std::uint32_t>(b.data.positions.size());
    for (std::size_t l = 0; l < rings.size(); ++l) {
      glm::dvec3 nrm(0);
      if (l > 0) nrm += faceNormals[l - 1];
      if (l < faceNormals.size()) nrm += faceNormals[l];
      b.vertex(rings[l][e], nrm);
      b.vertex(rings[l][e2], nrm);
    }
    for (std::uint32_t l = 0; l + 1 < rings.size(); ++l) {
      const std::uint32_t a = first + 2 * l;
      b.quad(a, a + 1, a + 3, a + 2);
    }
  }
  // Both caps triangulate the original outline and reuse those indices on the first and last
  // rings. The front cap faces -z, so its winding is reversed.
  const std::vector<std::uint32_t> tris = triangulate(poly);
  for (bool back : {false, true}) {
    const std::vector<glm::dvec3>& ring = back ? rings.back() : rings.front();
    const glm::dvec3 nrm(0, 0, back ? 1 : -1);
    const auto first = static_cast<std::uint32_t>(b.data.positions.size());
    for (const glm::dvec3& p : ring) b.vertex(p, nrm);
    for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
      if (back)
        b.triangle(first + tris[t], first + tris[t + 1], first + tris[t + 2]);
      else
        b.triangle(first + tris[t], first + tris[t + 2], first + tris[t + 1]);
    }
  }
  return b.data;
}

// Key writer: a type tag and every field's exact bits.
struct KeyWriter {
  std::string out;
  void num(double v) {
    out += std::to_string(std::bit_cast<std::uint64_t>(v));
    out += ',';
  }
  void num(int v) {
    out += std::to_string(v);
    out += ',';
  }
  void vec(const glm::dvec3& p) {
    num(p.x);
    num(p.y);
    num(p.z);
  }
  void vec(const glm::dvec2& p) {
    num(p.x);
    num(p.y);
  }
  void operator()(const BoxMesh& m) {
    out += "box:";
    num(m.width), num(m.height), num(m.depth);
  }
  void operator()(const CylinderMesh& m) {
    out += "cyl:";
    num(m.radiusTop), num(m.radiusBottom), num(m.height), num(m.radialSegments),
        num(m.openEnded ? 1 : 0);
  }
  void operator()(const SphereMesh& m) {
    out += "sph:";
    num(m.radius), num(m.widthSegments), num(m.heightSegments), num(m.upperHalf ? 1 : 0);
  }
  void operator()(const CapsuleMesh& m) {
    out += "cap:";
    num(m.radius), num(m.length), num(m.capSegments), num(m.radialSegments);
  }
  void operator()(const TorusMesh& m) {
    out += "tor:";
    num(m.radius), num(m.tube), num(m.radialSegments), num(m.tubularSegments), num(m.arc);
  }
  void operator()(const PlaneMesh& m) {
    out += "pla:";
    num(m.width), num(m.height);
  }
  void operator()(const RingMesh& m) {
    out += "rin:";
    num(m.innerRadius), num(m.outerRadius), num(m.thetaSegments);
  }
  void operator()(const CircleMesh& m) {
    out += "cir:";
    num(m.radius), num(m.segments);
  }
  void operator()(const TubeMesh& m) {
    out += "tub:";
    // The points come last, so their count is fixed by where the key ends.
    num(static_cast<int>(m.curve)), num(m.tubularSegments), num(m.radius), num(m.radialSegments);
    for (const glm::dvec3& p : m.points) vec(p);
  }
  void operator()(const ExtrudeMesh& m) {
    out += "ext:";
    vec(m.start);
    num(m.depth), num(m.curveSegments), num(m.bevelThickness), num(m.bevelSize),
        num(m.bevelSegments);
    for (const OutlineStep& s : m.steps) {
      // The 1/0 flag keeps a quadratic step's control point from being read as another step.
      num(s.quadratic ? 1 : 0);
      if (s.quadratic) vec(s.control);
      vec(s.to);
    }
  }
};

}  // namespace

// Dispatches on the variant to the build overload for that shape.
MeshData buildMesh(const MeshDesc& desc) {
  return std::visit([](const auto& m) { return build(m); }, desc);
}

namespace {

// Half the segments, not below the floor (nor above what the shape had).
int halved(int segments, int floor) { return std::min(segments, std::max(floor, segments / 2)); }

}  // namespace

// Halves segment counts with a floor for each shape; boxes and planes have no counts and come back
// unchanged. Examples: a sphere of 32×16 becomes 16×8, 10×6 becomes 8×4, and a count already below
// its floor (halved(5, 8) = 5) stays as it is.
MeshDesc coarserMesh(MeshDesc desc) {
  std::visit(
      [](auto& d) {
        using T = std::decay_t<decltype(d)>;
        if constexpr (std::is_same_v<T, CylinderMesh>) {
          d.radialSegments = halved(d.radialSegments, 6);
        } else if constexpr (std::is_same_v<T, SphereMesh>) {
          d.widthSegments = halved(d.widthSegments, 8);
          d.heightSegments = halved(d.heightSegments, 4);
        } else if constexpr (std::is_same_v<T, CapsuleMesh>) {
          d.capSegments = halved(d.capSegments, 2);
          d.radialSegments = halved(d.radialSegments, 6);
        } else if constexpr (std::is_same_v<T, TorusMesh>) {
          d.radialSegments = halved(d.radialSegments, 4);
          d.tubularSegments = halved(d.tubularSegments, 8);
        } else if constexpr (std::is_same_v<T, RingMesh>) {
          d.thetaSegments = halved(d.thetaSegments, 8);
        } else if constexpr (std::is_same_v<T, CircleMesh>) {
          d.segments = halved(d.segments, 8);
        } else if constexpr (std::is_same_v<T, TubeMesh>) {
          d.tubularSegments = halved(d.tubularSegments, 4);
          d.radialSegments = halved(d.radialSegments, 4);
        } else if constexpr (std::is_same_v<T, ExtrudeMesh>) {
          d.curveSegments = halved(d.curveSegments, 2);
          d.bevelSegments = halved(d.bevelSegments, 1);
        }
      },
      desc);
  return desc;
}

// Equal descriptions give equal keys, because every field is written in full.
std::string meshKey(const MeshDesc& desc) {
  KeyWriter w;
  std::visit(w, desc);
  return std::move(w.out);
}

}  // namespace vw
