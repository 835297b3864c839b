/*
 * Turns an Icon into a pixmap by wrapping its stroke drawing in a complete SVG document and
 * rendering that. drawing() supplies only the shapes on a 24 × 24 view box. iconPixmap adds the
 * outer svg element, which sets the colour as the stroke, a fixed stroke width, round caps and
 * joins, and no fill. The pixmap is sized in device pixels and then tagged with the device pixel
 * ratio, so it lays out at `size` logical pixels while staying sharp on high-density screens.
 */
#include "app/icons.h"

#include <QPainter>
#include <QSvgRenderer>

namespace vw::app {
namespace {

// Stroke drawings; "C" stands for the colour.
const char* drawing(Icon icon) {
  switch (icon) {
    case Icon::Dashboard:
      return R"(<rect x="3" y="3" width="7.5" height="9" rx="1.5"/><rect x="13.5" y="3" width="7.5" height="5" rx="1.5"/>
                <rect x="13.5" y="11" width="7.5" height="10" rx="1.5"/><rect x="3" y="15" width="7.5" height="6" rx="1.5"/>)";
    case Icon::Projects:
      return R"(<path d="M3 7.5V18a2 2 0 0 0 2 2h14a2 2 0 0 0 2-2V9.5a2 2 0 0 0-2-2h-7l-2-3H5a2 2 0 0 0-2 2z"/>
                <path d="M8 12v5M12 12v5M16 12v5"/>)";
    case Icon::Simulations:
      return R"(<path d="M13 2.5 4.5 13.5H11l-1 8 8.5-11H12z"/>)";
    case Icon::Library:
      return R"(<path d="M4 4h3v14H4zM8.5 6h3v12h-3z"/><path d="m13.5 6.2 2.9-.8 3.3 12.2-2.9.8z"/><path d="M2.5 20.5h19"/>)";
    case Icon::Chip:
      return R"(<rect x="6" y="6" width="12" height="12" rx="1.5"/><rect x="9.5" y="9.5" width="5" height="5" rx=".5"/>
                <path d="M9 2.5V6M15 2.5V6M9 18v3.5M15 18v3.5M2.5 9H6M2.5 15H6M18 9h3.5M18 15h3.5"/>)";
    case Icon::Learn:
      return R"(<path d="M2 9.5 12 5l10 4.5-10 4.5z"/><path d="M6 11.5v4.5c0 1.5 2.7 3 6 3s6-1.5 6-3v-4.5"/><path d="M22 9.5v5"/>)";
    case Icon::Templates:
      return R"(<rect x="3" y="3" width="18" height="18" rx="2"/><path d="M3 9h18M9 9v12"/>)";
    case Icon::Reports:
      return R"(<path d="M14 2.5H6a2 2 0 0 0-2 2v15a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2V8.5z"/><path d="M14 2.5v6h6"/>
                <path d="M8.5 18v-3M12 18v-5.5M15.5 18v-8"/>)";
    case Icon::Settings:
      return R"(<circle cx="12" cy="12" r="3"/><path d="M19.4 15a1.7 1.7 0 0 0 .3 1.8l.1.1a2 2 0 1 1-2.8 2.8l-.1-.1a1.7 1.7 0 0 0-1.8-.3 1.7 1.7 0 0 0-1 1.5V21a2 2 0 1 1-4 0v-.1a1.7 1.7 0 0 0-1.1-1.5 1.7 1.7 0 0 0-1.8.3l-.1.1a2 2 0 1 1-2.8-2.8l.1-.1a1.7 1.7 0 0 0 .3-1.8 1.7 1.7 0 0 0-1.5-1H3a2 2 0 1 1 0-4h.1a1.7 1.7 0 0 0 1.5-1.1 1.7 1.7 0 0 0-.3-1.8l-.1-.1a2 2 0 1 1 2.8-2.8l.1.1a1.7 1.7 0 0 0 1.8.3H9a1.7 1.7 0 0 0 1-1.5V3a2 2 0 1 1 4 0v.1a1.7 1.7 0 0 0 1 1.5 1.7 1.7 0 0 0 1.8-.3l.1-.1a2 2 0 1 1 2.8 2.8l-.1.1a1.7 1.7 0 0 0-.3 1.8V9a1.7 1.7 0 0 0 1.5 1H21a2 2 0 1 1 0 4h-.1a1.7 1.7 0 0 0-1.5 1z"/>)";
  }
  return "";
}

}  // namespace

QPixmap iconPixmap(Icon icon, const QColor& color, int size, qreal devicePixelRatio) {
  const QByteArray svg =
      QString(
          R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="%1" )"
          R"(stroke-width="1.8" stroke-linecap="round" stroke-linejoin="round">%2</svg>)")
          .arg(color.name(QColor::HexRgb), drawing(icon))
          .toUtf8();
  QSvgRenderer renderer(svg);
  const int pixels = qRound(size * devicePixelRatio);
  QPixmap pixmap(pixels, pixels);
  // A new QPixmap holds undefined content, so it is cleared to transparent before the strokes are
  // drawn onto it.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(color.alphaF());
  // The renderer scales the 24-unit view box to fill the whole pixmap.
  renderer.render(&painter);
  painter.end();
  pixmap.setDevicePixelRatio(devicePixelRatio);
  return pixmap;
}

}  // namespace vw::app
