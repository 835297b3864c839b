// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/label_overlay.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QStringList>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "scene/camera.h"

namespace vw {
namespace {

// Draws each scene label as QPainter text at the screen point its 3D anchor projects to, sized by
// the anchor's distance from the camera and faded by the caller's per-label visibility. labelFont
// picks the face. A caption with no family keeps the application font, any other style with no
// family gets a fixed mono family, and a named family gets a generic monospace or sans-serif
// fallback. drawFloatingLabels skips labels that are behind the eye, faded out or too small, then
// draws in order an optional shadow, an optional glow, and the text, each from the same row
// layout.
QFont labelFont(const FloatingLabel& label) {
  QFont font = QGuiApplication::font();  // the interface face, for captions
  QString family = QString::fromStdString(label.fontFamily);
  if (family.isEmpty() && label.style != LabelStyle::Caption) family = "IBM Plex Mono";
  if (!family.isEmpty()) {
    // Any family whose name contains "Mono" falls back to the generic monospace face; all other
    // families fall back to sans-serif.
    const bool mono = family.contains(QLatin1String("Mono"));
    font.setFamilies({family, mono ? QStringLiteral("monospace") : QStringLiteral("sans-serif")});
    font.setStyleHint(mono ? QFont::Monospace : QFont::SansSerif);
  }
  // fontWeight is cast straight to QFont::Weight, so it has to be given in Qt's own weight
  // numbers.
  font.setWeight(static_cast<QFont::Weight>(label.fontWeight));
  return font;
}

}  // namespace

void drawFloatingLabels(QPainter& painter, const Scene& scene, const OrbitCamera& camera,
                        QSize viewport, const std::vector<double>& visibility) {
  // An empty viewport returns before the aspect below, which would otherwise divide by a zero
  // height.
  if (scene.labels.empty() || viewport.isEmpty()) return;
  const double aspect = static_cast<double>(viewport.width()) / viewport.height();
  const glm::mat4 viewProjection = camera.projectionMatrix(aspect) * camera.viewMatrix();
  const double fov = glm::radians(camera.settings().fovDegrees);
  painter.save();
  painter.setRenderHint(QPainter::TextAntialiasing);
  for (std::size_t index = 0; index < scene.labels.size(); ++index) {
    const FloatingLabel& label = scene.labels[index];
    // A label past the end of `visibility` counts as fully shown, so an empty vector shows every
    // label. At 0.01 or less the label is skipped and costs nothing.
    const double shown = index < visibility.size() ? visibility[index] : 1.0;
    if (shown <= 0.01) continue;
    const glm::vec4 clip = viewProjection * glm::vec4(glm::vec3(label.anchor), 1);
    if (clip.w <= 0) continue;  // behind the camera
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    // Normalised coordinates run from -1 to 1 and map to pixels with y flipped. For example, ndc
    // (0.5, 0.5) on an 800×600 view lands at (600, 150).
    const double x = (ndc.x + 1) / 2 * viewport.width();
    const double y = (1 - ndc.y) / 2 * viewport.height();
    // labelScale turns the camera's vertical field of view and the anchor's distance into a size
    // factor. The same factor later sets the shadow drop and the glow radius.
    const double scale =
        labelScale(label.distanceFactor, fov, glm::distance(camera.position(), label.anchor));
    double pixels = label.fontPixelSize * scale;
    // Only Print labels may shrink below kLegibleLabelPixels. Any other style is lifted to at
    // least 11 pixels however far away it is, so the test below can drop only Print labels.
    if (label.style != LabelStyle::Print) pixels = std::max(pixels, kLegibleLabelPixels);
    if (pixels < 1) continue;  // too far away to read
    // The face is set at whole pixels and the painter scales the rest, so sizes glide.
    QFont font = labelFont(label);
    // The face gets a whole pixel size and the painter scales by the rest. For example, 13.6
    // pixels gives a 14-pixel face and glide 13.6 / 14 ≈ 0.971, so the drawn size follows distance
    // smoothly instead of in 1-pixel steps.
    const int wholePixels = std::max(1, static_cast<int>(std::lround(pixels)));
    font.setPixelSize(wholePixels);
    const double glide = pixels / wholePixels;
    // Spacing is given in ems of the whole-pixel face; the painter's glide scale then shrinks or
    // grows it together with the glyphs.
    if (label.letterSpacingEm != 0)
      font.setLetterSpacing(QFont::AbsoluteSpacing, label.letterSpacingEm * wholePixels);
    const QFontMetricsF metrics(font);
    // Rows: one, or several left-aligned with their spaces kept.
    const QStringList rows = label.multiline ? QString::fromStdString(label.text).split('\n')
                                             : QStringList{QString::fromStdString(label.text)};
    // Multiline rows are spaced by the label's own line height in scaled pixels; a single row uses
    // the font's metric height.
    const double rowHeight = label.multiline ? label.lineHeight * pixels : metrics.height();
    double width = 0;
    for (const QString& row : rows) width = std::max(width, metrics.horizontalAdvance(row));
    const double height = rowHeight * static_cast<double>(rows.size());
    // Centres the span from ascent to descent within a row. The block of rows is then centred on
    // the anchor, both across and down.
    const double baseline = (rowHeight + metrics.ascent() - metrics.descent()) / 2;

    painter.save();
    painter.translate(x, y);
    // Negated because QPainter's positive angle turns clockwise on a y-down screen, so a positive
    // rotationDegrees turns the label counter-clockwise.
    if (label.rotationDegrees != 0) painter.rotate(-label.rotationDegrees);
    painter.scale(glide, glide);
    painter.setOpacity(label.opacity * shown);
    painter.setFont(font);
    auto drawRows = [&](QPointF offset) {
      for (int i = 0; i < rows.size(); ++i)
        painter.drawText(QPointF(-width / 2, -height / 2 + baseline + i * rowHeight) + offset,
                         rows[i]);
    };
    if (label.shadow) {
      // The shadow's blur drawn as a soft ring around the dropped copy: it gives light text its
      // edge on the pale board. At least a pixel down, or a far label's shadow hides under it.
      const int alpha =
          static_cast<int>(std::min(200.0, 700 / label.shadowBlur) * label.shadowAlpha);
      // The drop follows the label's scale like everything else but never falls below a whole
      // pixel.
      const QPointF drop(0, std::max(1.0, label.shadowOffset * scale));
      painter.setPen(QColor(0, 0, 0, alpha / 2));
      for (QPointF d : {QPointF(-1, 0), QPointF(1, 0), QPointF(0, -1), QPointF(0, 1)})
        drawRows(drop + d);
      painter.setPen(QColor(0, 0, 0, alpha));
      drawRows(drop);
    }
    if (label.glowColor) {
      const Color& g = *label.glowColor;
      painter.setPen(QColor(g.r, g.g, g.b, static_cast<int>(110 * label.glowAlpha)));
      const double r = 2 * scale;
      // The glow is four copies offset by 2 × scale pixels left, right, up and down, at up to 110
      // alpha, drawn behind the text but over the shadow.
      for (QPointF d : {QPointF(-r, 0), QPointF(r, 0), QPointF(0, -r), QPointF(0, r)}) drawRows(d);
    }
    // The text itself is drawn last, opaque in its own colour; the painter's opacity applies the
    // fade.
    painter.setPen(QColor(label.color.r, label.color.g, label.color.b));
    drawRows({0, 0});
    painter.restore();
  }
  painter.restore();
}

}  // namespace vw
