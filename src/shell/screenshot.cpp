// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/screenshot.h"

#include <QOpenGLWidget>
#include <QPainter>
#include <QWidget>

namespace vw::shell {

QImage captureWindow(QWidget& window) {
  auto areaOf = [&window](QWidget* widget) {
    return QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size());
  };
  QList<QOpenGLWidget*> views;
  QRegion widgetArea(window.rect());
  for (QOpenGLWidget* view : window.findChildren<QOpenGLWidget*>()) {
    if (!view->isVisible()) continue;
    views << view;
    widgetArea -= areaOf(view);
  }
  const qreal ratio = window.devicePixelRatioF();
  QImage image(window.size() * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  // The widgets around the views; each view's own picture is read once, below (rendering a
  // view as a widget would draw its scene a second time).
  window.render(&painter, QPoint(), widgetArea);
  for (QOpenGLWidget* view : views) {
    painter.drawImage(areaOf(view), view->grabFramebuffer());
    // Widgets stacked above the view, at every level up to the window (overlays, panels,
    // modal cards), go on top, without the window background so translucent layers stay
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
