// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The component glyphs: small line drawings of each part kind (and the characters that stand
// for the supply, wire and probe tools), drawn in one colour.

#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <QSize>
#include <QString>

class QPainter;

namespace vw::app {

// The size a glyph is shown at, in pixels; a character glyph gets a square of the font's size.
QSize glyphSize(const QString& tool);

// True for the tools that have a drawing or a character; any other tool draws "?".
bool hasGlyph(const QString& tool);

// Draws the tool's glyph centred in `target`, scaled to fit without distortion.
void drawGlyph(QPainter& painter, const QRectF& target, const QString& tool, const QColor& color);

// The glyph at its shown size (times `scale`), for labels and icons.
QPixmap glyphPixmap(const QString& tool, const QColor& color, qreal scale = 1.0,
                    qreal devicePixelRatio = 1.0);

}  // namespace vw::app
