// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Floating labels: screen-facing text over the GL frame, scaled like the scene around it.

#include <QSize>

#include "scene/scene.h"

class QPainter;

namespace vw {

class OrbitCamera;

void drawFloatingLabels(QPainter& painter, const Scene& scene, const OrbitCamera& camera,
                        QSize viewport);

}  // namespace vw
