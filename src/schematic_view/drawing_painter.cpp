// SPDX-License-Identifier: GPL-3.0-or-later
#include "schematic_view/drawing_painter.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPainterPath>
#include <cmath>
#include <type_traits>

#include "schematic/path_data.h"
#include "schematic/svg_writer.h"

namespace vw {

namespace {

// Falls back to Qt's own colour-name parsing when parseCssColor rejects the string; otherwise the
// alpha from the parse is applied to the RGB colour.
QColor toQColor(const std::string& css) {
  auto rgba = parseCssColor(css);
  if (!rgba) return QColor(QString::fromStdString(css));
  QColor c(rgba->r, rgba->g, rgba->b);
  c.setAlphaF(static_cast<float>(rgba->a));
  return c;
}

QPointF qt(Point p) { return {p.x, p.y}; }

// An empty colour means no outline. Solid strokes get round caps and joins; dashed strokes switch
// to flat caps, since round caps would stretch each dash by half a width at both ends.
QPen penOf(const Stroke& stroke) {
  if (stroke.color.empty()) return Qt::NoPen;
  QPen pen(toQColor(stroke.color), stroke.width);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  if (!stroke.dash.empty()) {
    // Qt measures dashes in pen widths; the drawing gives them in units.
    QList<qreal> pattern;
    // A dash of 6 units on a 2-unit stroke becomes 3 pen widths.
    for (double d : stroke.dash) pattern.push_back(d / stroke.width);
    pen.setCapStyle(Qt::FlatCap);
    pen.setDashPattern(pattern);
  }
  return pen;
}

QBrush brushOf(const std::string& fill) {
  return fill.empty() ? QBrush(Qt::NoBrush) : QBrush(toQColor(fill));
}

// Data that fails to parse gives an empty path, so nothing is drawn and the covered area does not
// grow. Each command is read for as many points as its kind takes: one for MoveTo and LineTo, two
// for QuadTo, three for CubicTo.
QPainterPath toPainterPath(const std::string& d) {
  QPainterPath path;
  auto commands = parsePathData(d);
  if (!commands) return path;
  for (const auto& c : *commands) {
    switch (c.type) {
      case PathCommandType::MoveTo:
        path.moveTo(qt(c.points[0]));
        break;
      case PathCommandType::LineTo:
        path.lineTo(qt(c.points[0]));
        break;
      case PathCommandType::QuadTo:
        path.quadTo(qt(c.points[0]), qt(c.points[1]));
        break;
      case PathCommandType::CubicTo:
        path.cubicTo(qt(c.points[0]), qt(c.points[1]), qt(c.points[2]));
        break;
      case PathCommandType::Close:
        path.closeSubpath();
        break;
    }
  }
  return path;
}

QFont fontOf(const TextShape& t) {
  QFont font = t.interfaceFont ? QFontDatabase::systemFont(QFontDatabase::GeneralFont) : QFont();
  // Sizes are rounded to whole pixels, never below 1, so a size of 0.4 still draws at 1 pixel.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(t.size))));
  // The weight is passed through as a number, so it must already be on QFont::Weight's scale.
  font.setWeight(static_cast<QFont::Weight>(t.weight));
  return font;
}

// Draws each primitive by visiting its shape variant. While inside a clickable group, it adds each
// shape's device rectangle to bounds_, and it appends a hit area each time such a group closes.
class Painter {
 public:
  Painter(QPainter& painter, const Drawing& drawing) : p_(painter), drawing_(drawing) {}

  void item(const Primitive& primitive) {
    std::visit([&](const auto& shape) { draw(shape); }, primitive.shape);
  }
  std::vector<HitArea> hits;

 private:
  // Grows the bounds of the clickable group being drawn by a shape's device rectangle.
  void cover(const QRectF& local) {
    // mapRect gives the axis-aligned box of the transformed rectangle, so a rotated symbol's area
    // is its enclosing box.
    if (depth_ > 0) bounds_ |= p_.transform().mapRect(local);
  }

  void draw(const PathShape& s) {
    QPainterPath path = toPainterPath(s.d);
    p_.setPen(penOf(s.stroke));
    p_.setBrush(brushOf(s.fill));
    p_.drawPath(path);
    cover(path.boundingRect());
  }
  void draw(const LineShape& s) {
    p_.setPen(penOf(s.stroke));
    p_.drawLine(qt(s.from), qt(s.to));
    // The 2-unit padding gives a horizontal or vertical line, whose rectangle has no height or
    // width, an area that can be hit.
    cover(QRectF(qt(s.from), qt(s.to)).normalized().adjusted(-2, -2, 2, 2));
  }
  void draw(const PolylineShape& s) {
    QPolygonF polygon;
    for (const auto& point : s.points) polygon << qt(point);
    p_.setPen(penOf(s.stroke));
    p_.setBrush(Qt::NoBrush);
    p_.drawPolyline(polygon);
    cover(polygon.boundingRect());
  }
  void draw(const CircleShape& s) {
    p_.setPen(penOf(s.stroke));
    p_.setBrush(brushOf(s.fill));
    p_.drawEllipse(qt(s.centre), s.radius, s.radius);
    cover(QRectF(s.centre.x - s.radius, s.centre.y - s.radius, 2 * s.radius, 2 * s.radius));
  }
  void draw(const RectShape& s) {
    const QRectF rect(s.x, s.y, s.width, s.height);
    // A named pattern replaces the stroke and fill, and its dots do not add to the bounds. A name
    // the drawing lacks falls through to a plain rectangle.
    if (const DotPattern* pattern = s.pattern.empty() ? nullptr : drawing_.pattern(s.pattern)) {
      drawDots(rect, *pattern);
      return;
    }
    p_.setPen(penOf(s.stroke));
    p_.setBrush(brushOf(s.fill));
    if (s.radius > 0)
      p_.drawRoundedRect(rect, s.radius, s.radius);
    else
      p_.drawRect(rect);
    cover(rect);
  }
  void draw(const TextShape& s) {
    QFont font = fontOf(s);
    QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(QString::fromStdString(s.text));
    // A width of 40 anchored in the middle at x 100 starts at 80; other anchors start at x.
    const double x = s.anchor == TextAnchor::Middle ? s.at.x - width / 2 : s.at.x;
    p_.setFont(font);
    p_.setPen(toQColor(s.color));
    p_.drawText(QPointF(x, s.at.y), QString::fromStdString(s.text));
    cover(QRectF(x, s.at.y - metrics.ascent(), width, metrics.height()));
  }
  void draw(const Group& g) {
    p_.save();
    p_.translate(qt(g.translate));
    p_.rotate(g.rotate);
    p_.setOpacity(p_.opacity() * g.opacity);
    const bool clickable = !g.partId.empty();
    // The enclosing bounds are set aside so a nested clickable group reports only its own area,
    // then merged back so the parent's area covers the child's.
    QRectF outer = bounds_;
    if (clickable) bounds_ = QRectF();
    // depth_ counts the open clickable groups, so shapes in plain groups nested inside one still
    // count toward its area.
    depth_ += clickable ? 1 : 0;
    for (const auto& child : g.children) item(child);
    depth_ -= clickable ? 1 : 0;
    if (clickable) {
      hits.push_back({bounds_, g.partId});
      bounds_ = outer | bounds_;
    }
    p_.restore();
  }

  // One dot per tile over the rectangle, tiles aligned to the drawing's origin.
  void drawDots(const QRectF& rect, const DotPattern& pattern) {
    p_.setPen(Qt::NoPen);
    p_.setBrush(toQColor(pattern.color));
    // With a left edge of 25 and tiles of 10, the grid starts at 20. A dot offset of 5 then puts
    // the first dot at 25, and dots falling outside the rectangle are skipped.
    const double first = std::floor(rect.left() / pattern.tile) * pattern.tile;
    const double top = std::floor(rect.top() / pattern.tile) * pattern.tile;
    for (double y = top; y < rect.bottom(); y += pattern.tile)
      for (double x = first; x < rect.right(); x += pattern.tile) {
        QPointF c(x + pattern.dot.x, y + pattern.dot.y);
        if (rect.contains(c)) p_.drawEllipse(c, pattern.radius, pattern.radius);
      }
  }

  QPainter& p_;
  const Drawing& drawing_;
  QRectF bounds_;
  int depth_ = 0;
};

}  // namespace

std::vector<HitArea> paintDrawing(QPainter& painter, const Drawing& drawing) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  // Hit areas are collected in device space and brought back to drawing units.
  const QTransform toDrawing = painter.transform().inverted();
  Painter p(painter, drawing);
  for (const auto& item : drawing.items) p.item(item);
  for (auto& hit : p.hits) hit.rect = toDrawing.mapRect(hit.rect);
  painter.restore();
  return std::move(p.hits);
}

QImage renderDrawing(const Drawing& drawing, double scale) {
  // The size is rounded up, so a width of 760.5 at scale 2 gives 1521 pixels.
  QImage image(static_cast<int>(std::ceil(drawing.width * scale)),
               static_cast<int>(std::ceil(drawing.height * scale)), QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.scale(scale, scale);
  // Translating after scaling moves by drawing units, which puts the drawing's top-left corner at
  // pixel 0.
  painter.translate(-drawing.left, -drawing.top);
  paintDrawing(painter, drawing);
  return image;
}

bool writeDrawingFile(const Drawing& drawing, const QString& path) {
  // The ".png" test ignores case. Any other name is written as SVG, and an existing file is
  // truncated. The result is true only when every byte was written.
  if (path.endsWith(".png", Qt::CaseInsensitive)) return renderDrawing(drawing).save(path, "PNG");
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const std::string svg = toSvg(drawing);
  return file.write(svg.data(), static_cast<qint64>(svg.size())) == static_cast<qint64>(svg.size());
}

}  // namespace vw
