#pragma once
// The line icons only the Circuit Lab uses, on the same 24 × 24 grid as the app's icons.

#include <QColor>
#include <QIcon>
#include <QPixmap>

#include "app/icons.h"

namespace vw::lab {

enum class LabIcon {
  Pointer,
  RotateClockwise,
  RotateCounterClockwise,
  Move,
  Undo,
  Redo,
  ZoomIn,
  ZoomOut,
  Help,
  Monitor,
  ChevronLeft,
  Bulb,
  Cable,
};

QPixmap labIconPixmap(LabIcon icon, const QColor& color, int size, qreal devicePixelRatio = 1.0);

// An icon with the colour for the normal and the highlighted ("on") state.
QIcon labIcon(LabIcon icon, const QColor& color, int size = 18);
QIcon appIcon(app::Icon icon, const QColor& color, int size = 18);

}  // namespace vw::lab
