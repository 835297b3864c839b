// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Floating labels: screen-facing text over the GL frame, scaled like the scene around it. Sizes
// change smoothly with the distance, and labels that name a part never shrink below a
// legible size (printing on a part's body shrinks with it).

#include <QSize>
#include <vector>

#include "scene/scene.h"

class QPainter;

namespace vw {

class OrbitCamera;

inline constexpr double kLegibleLabelPixels = 11;

// `visibility` (one per label, 0 .. 1, or empty for all visible) fades labels out.
void drawFloatingLabels(QPainter& painter, const Scene& scene, const OrbitCamera& camera,
                        QSize viewport, const std::vector<double>& visibility = {});

}  // namespace vw
