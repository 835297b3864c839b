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
    // Widgets stacked above the view (overlays such as the lab's panels) go back on top.
    QWidget* parent = view->parentWidget();
    if (!parent) continue;
    const QObjectList& siblings = parent->children();
    for (qsizetype i = siblings.indexOf(view) + 1; i < siblings.size(); ++i) {
      auto* sibling = qobject_cast<QWidget*>(siblings[i]);
      if (!sibling || !sibling->isVisible() || sibling->isWindow()) continue;
      painter.drawPixmap(sibling->mapTo(&window, QPoint(0, 0)), sibling->grab());
    }
  }
  return image;
}

}  // namespace vw::shell
