// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/screenshot.h"

#include <QOpenGLWidget>
#include <QPainter>
#include <QWidget>

namespace vw::shell {

QImage captureWindow(QWidget& window) {
  QImage image = window.grab().toImage();
  QPainter painter(&image);
  for (QOpenGLWidget* view : window.findChildren<QOpenGLWidget*>()) {
    if (!view->isVisible()) continue;
    painter.drawImage(QRect(view->mapTo(&window, QPoint(0, 0)), view->size()),
                      view->grabFramebuffer());
    // Widgets stacked above the view, at every level up to the window (overlays, panels,
    // modal cards), go back on top, without the window background so translucent layers stay
    // translucent.
    for (QWidget* node = view; node != &window && node->parentWidget();
         node = node->parentWidget()) {
      const QObjectList& siblings = node->parentWidget()->children();
      for (qsizetype i = siblings.indexOf(node) + 1; i < siblings.size(); ++i) {
        auto* sibling = qobject_cast<QWidget*>(siblings[i]);
        if (!sibling || !sibling->isVisible() || sibling->isWindow()) continue;
        sibling->render(&painter, sibling->mapTo(&window, QPoint(0, 0)), QRegion(),
                        QWidget::DrawChildren);
      }
    }
  }
  return image;
}

}  // namespace vw::shell
