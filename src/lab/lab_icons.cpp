/*
 * Draws the Circuit Lab's line icons by wrapping each icon's SVG shapes in a 24 × 24 stroked SVG
 * template in the requested colour, rendering that with Qt's SVG renderer into a transparent
 * square pixmap, and gathering 1× and 2× renders into a QIcon. The app's own icons are gathered
 * into QIcons the same way.
 */
#include "lab/lab_icons.h"

#include <QPainter>
#include <QSvgRenderer>

namespace vw::lab {
namespace {

// Returns only the inner SVG shapes; the stroke, colour and 24 × 24 viewBox come from the wrapper
// in labIconPixmap.
const char* drawing(LabIcon icon) {
  switch (icon) {
    case LabIcon::Pointer:
      return R"(<path d="M5 3.5 18.5 12l-6 1.5-3 6z"/><path d="m12.5 13.5 5 6"/>)";
    case LabIcon::RotateClockwise:
      return R"(<path d="M20 12a8 8 0 1 1-2.3-5.7"/><path d="M20 4v5h-5"/>)";
    case LabIcon::RotateCounterClockwise:
      return R"(<path d="M4 12a8 8 0 1 0 2.3-5.7"/><path d="M4 4v5h5"/>)";
    case LabIcon::Move:
      return R"(<path d="M12 3v18M3 12h18"/><path d="m9 6 3-3 3 3M9 18l3 3 3-3M6 9l-3 3 3 3M18 9l3 3-3 3"/>)";
    case LabIcon::Undo:
      return R"(<path d="M9 14 4 9l5-5"/><path d="M4 9h10.5a5.5 5.5 0 0 1 0 11H11"/>)";
    case LabIcon::Redo:
      return R"(<path d="m15 14 5-5-5-5"/><path d="M20 9H9.5a5.5 5.5 0 0 0 0 11H13"/>)";
    case LabIcon::ZoomIn:
      return R"(<circle cx="11" cy="11" r="6.5"/><path d="m20 20-4.2-4.2M8 11h6M11 8v6"/>)";
    case LabIcon::ZoomOut:
      return R"(<circle cx="11" cy="11" r="6.5"/><path d="m20 20-4.2-4.2M8 11h6"/>)";
    case LabIcon::Help:
      return R"(<circle cx="12" cy="12" r="9"/><path d="M9.5 9.5a2.5 2.5 0 1 1 3.5 2.3c-.6.3-1 .9-1 1.6v.6M12 17v.5"/>)";
    case LabIcon::Monitor:
      return R"(<rect x="2.5" y="4" width="19" height="12.5" rx="2"/><path d="M8 20.5h8M12 16.5v4"/>)";
    case LabIcon::ChevronLeft:
      return R"(<path d="m15 5-7 7 7 7"/>)";
    case LabIcon::Bulb:
      return R"(<path d="M9 18h6M10 21h4"/><path d="M12 3a6 6 0 0 0-3.5 10.9c.6.5 1 1.2 1 2.1h5c0-.9.4-1.6 1-2.1A6 6 0 0 0 12 3z"/>)";
    case LabIcon::Cable:
      return R"(<path d="M6 3v4M10 3v4M4.5 7h7v3a3.5 3.5 0 0 1-7 0z"/><path d="M8 13.5V16a4 4 0 0 0 8 0V8a4 4 0 0 1 4-4"/>)";
  }
  // Reached only for a value outside the listed enumerators; the icon then renders as an empty
  // transparent square.
  return "";
}

}  // namespace

QPixmap labIconPixmap(LabIcon icon, const QColor& color, int size, qreal devicePixelRatio) {
  const QByteArray svg =
      QString(
          R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="%1" )"
          R"(stroke-width="1.8" stroke-linecap="round" stroke-linejoin="round">%2</svg>)")
          .arg(color.name(QColor::HexRgb), drawing(icon))
          .toUtf8();
  QSvgRenderer renderer(svg);
  // Physical pixels: size 18 at ratio 2 gives a 36 × 36 pixmap, which setDevicePixelRatio below
  // makes lay out as 18 × 18 logical pixels.
  const int pixels = qRound(size * devicePixelRatio);
  QPixmap pixmap(pixels, pixels);
  // A new pixmap's contents are undefined, so without this fill they would show around the
  // unfilled strokes.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter);
  // Ends painting before the pixmap is changed and returned, rather than leaving that to the
  // painter's destructor.
  painter.end();
  pixmap.setDevicePixelRatio(devicePixelRatio);
  return pixmap;
}

QIcon labIcon(LabIcon icon, const QColor& color, int size) {
  QIcon out;
  // Both the 1× and 2× renders go in, so QIcon can choose the sharper one on high-density screens.
  for (qreal ratio : {1.0, 2.0}) out.addPixmap(labIconPixmap(icon, color, size, ratio));
  return out;
}

QIcon appIcon(app::Icon icon, const QColor& color, int size) {
  QIcon out;
  // Same pair of ratios, drawn by the app's own icon renderer.
  for (qreal ratio : {1.0, 2.0}) out.addPixmap(app::iconPixmap(icon, color, size, ratio));
  return out;
}

}  // namespace vw::lab
