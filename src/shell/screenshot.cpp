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
  }
  return image;
}

}  // namespace vw::shell
