#include "render/label_overlay.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "scene/camera.h"

namespace vw {
namespace {

QFont labelFont(const FloatingLabel& label) {
  QFont font = QGuiApplication::font();  // the interface face, for captions
  QString family = QString::fromStdString(label.fontFamily);
  if (family.isEmpty() && label.style != LabelStyle::Caption) family = "IBM Plex Mono";
  if (!family.isEmpty()) {
    font.setFamilies({family, QStringLiteral("monospace")});
    font.setStyleHint(QFont::Monospace);
  }
  font.setWeight(static_cast<QFont::Weight>(label.fontWeight));
  return font;
}

}  // namespace

void drawFloatingLabels(QPainter& painter, const Scene& scene, const OrbitCamera& camera,
                        QSize viewport) {
  if (scene.labels.empty() || viewport.isEmpty()) return;
  const double aspect = static_cast<double>(viewport.width()) / viewport.height();
  const glm::mat4 viewProjection = camera.projectionMatrix(aspect) * camera.viewMatrix();
  const double fov = glm::radians(camera.settings().fovDegrees);
  painter.save();
  painter.setRenderHint(QPainter::TextAntialiasing);
  for (const FloatingLabel& label : scene.labels) {
    const glm::vec4 clip = viewProjection * glm::vec4(glm::vec3(label.anchor), 1);
    if (clip.w <= 0) continue;  // behind the camera
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    const double x = (ndc.x + 1) / 2 * viewport.width();
    const double y = (1 - ndc.y) / 2 * viewport.height();
    const double scale =
        labelScale(label.distanceFactor, fov, glm::distance(camera.position(), label.anchor));
    QFont font = labelFont(label);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(label.fontPixelSize * scale))));
    const QString text = QString::fromStdString(label.text);
    const QFontMetricsF metrics(font);
    const QPointF origin(x - metrics.horizontalAdvance(text) / 2,
                         y + (metrics.ascent() - metrics.descent()) / 2);
    painter.setFont(font);
    if (label.shadow) {
      painter.setPen(QColor(0, 0, 0, 200));
      painter.drawText(origin + QPointF(0, 1.5 * scale), text);
    }
    painter.setPen(QColor(label.color.r, label.color.g, label.color.b));
    painter.drawText(origin, text);
  }
  painter.restore();
}

}  // namespace vw
