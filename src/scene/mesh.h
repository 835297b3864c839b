// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Mesh descriptions: small value records the renderer turns into triangles and caches by key.
// Conventions follow the usual ones of real-time 3D: cylinders, capsules and tubes run along
// +y or their path, planes, rings and circles lie in the x-y plane facing +z.

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <variant>
#include <vector>

namespace vw {

struct BoxMesh {
  double width = 1, height = 1, depth = 1;
};

struct CylinderMesh {
  double radiusTop = 1, radiusBottom = 1, height = 1;
  int radialSegments = 16;
  bool openEnded = false;
};

struct SphereMesh {
  double radius = 1;
  int widthSegments = 16, heightSegments = 12;
  bool upperHalf = false;  // a dome: the half above y = 0, open at its rim
};

struct CapsuleMesh {
  double radius = 0.5, length = 1;  // length of the straight middle part
  int capSegments = 4, radialSegments = 12;
};

struct TorusMesh {
  double radius = 1, tube = 0.4;
  int radialSegments = 8, tubularSegments = 24;
  double arc = 6.283185307179586;
};

struct PlaneMesh {
  double width = 1, height = 1;
};

struct RingMesh {
  double innerRadius = 0.5, outerRadius = 1;
  int thetaSegments = 20;
};

struct CircleMesh {
  double radius = 1;
  int segments = 24;
};

enum class CurveKind : std::uint8_t { Polyline, CatmullRom };

// A tube along a path: straight segments through the points, or a centripetal Catmull-Rom
// curve through them. Samples are spaced evenly by arc length.
struct TubeMesh {
  std::vector<glm::dvec3> points;
  CurveKind curve = CurveKind::Polyline;
  int tubularSegments = 32;
  double radius = 0.022;
  int radialSegments = 6;
};

// A 2D outline made of straight and quadratic pieces, starting at `start`.
struct OutlineStep {
  glm::dvec2 control;  // used by quadratic pieces only
  glm::dvec2 to;
  bool quadratic = false;
};

// Extrusion of a closed outline along +z from 0 to depth, with a rounded-off bevel.
struct ExtrudeMesh {
  glm::dvec2 start{0, 0};
  std::vector<OutlineStep> steps;
  double depth = 0.1;
  int curveSegments = 8;
  double bevelThickness = 0;
  double bevelSize = 0;
  int bevelSegments = 0;
};

using MeshDesc = std::variant<BoxMesh, CylinderMesh, SphereMesh, CapsuleMesh, TorusMesh, PlaneMesh,
                              RingMesh, CircleMesh, TubeMesh, ExtrudeMesh>;

struct MeshData {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;  // (0, 0) where a shape has no natural mapping
  std::vector<std::uint32_t> indices;
};

// Triangles (counter-clockwise seen from outside) with smooth normals; planes, rings and
// circles carry texture coordinates.
MeshData buildMesh(const MeshDesc& desc);
// The same shape with about a quarter of the triangles of its curved surfaces (never fewer
// segments than keep it recognisable): what a bench crowded far beyond a real board draws.
MeshDesc coarserMesh(MeshDesc desc);
// Equal keys exactly when the descriptions are equal; the renderer's cache key.
std::string meshKey(const MeshDesc& desc);

}  // namespace vw
