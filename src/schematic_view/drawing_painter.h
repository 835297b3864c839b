// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Paints a schematic drawing with QPainter, and writes it as an SVG or PNG file.

#include <QPainter>
#include <QRectF>
#include <QString>
#include <string>
#include <vector>

#include "schematic/drawing.h"

namespace vw {

// Where a clickable symbol group landed, in drawing units.
struct HitArea {
  QRectF rect;
  std::string partId;
};

// Paints the items in drawing units (the painter's transform maps them to the device) and
// returns the clickable groups' areas, topmost last.
std::vector<HitArea> paintDrawing(QPainter& painter, const Drawing& drawing);

// The drawing as a PNG image at the given scale.
QImage renderDrawing(const Drawing& drawing, double scale = 2);

// Writes an SVG file, or a PNG when the name ends in ".png"; false when the file fails.
bool writeDrawingFile(const Drawing& drawing, const QString& path);

}  // namespace vw
