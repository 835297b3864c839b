// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Paths in space: polylines and centripetal Catmull-Rom curves, sampled by arc length.

#include <glm/vec3.hpp>
#include <vector>

#include "scene/mesh.h"

namespace vw {

// Point at parameter t in [0, 1] of the open centripetal Catmull-Rom curve through the points.
glm::dvec3 catmullRomPoint(const std::vector<glm::dvec3>& points, double t);

// count + 1 points spaced evenly by arc length from the first point to the last.
std::vector<glm::dvec3> sampleCurve(const std::vector<glm::dvec3>& points, CurveKind kind,
                                    int count);

}  // namespace vw
