// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/icons.h"

#include <QPainter>
#include <QSvgRenderer>

namespace vw::app {
namespace {

// Stroke drawings; "C" stands for the colour.
const char* drawing(Icon icon) {
  // Each case returns elements in the 24 × 24 space that iconPixmap's root declares. None sets a
  // stroke or fill of its own, so every icon takes the root's colour, 1.8 width and round ends.
  // There is no default case, so any enumerator not listed falls through to the empty string
  // below.
  switch (icon) {
    case Icon::Dashboard:
      // A raw string that spans lines keeps its line break and indentation. In SVG that is only
      // whitespace between elements and changes nothing drawn.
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
      // One path drawn with relative commands; it inherits the same stroke as the simpler icons.
      return R"(<circle cx="12" cy="12" r="3"/><path d="M19.4 15a1.7 1.7 0 0 0 .3 1.8l.1.1a2 2 0 1 1-2.8 2.8l-.1-.1a1.7 1.7 0 0 0-1.8-.3 1.7 1.7 0 0 0-1 1.5V21a2 2 0 1 1-4 0v-.1a1.7 1.7 0 0 0-1.1-1.5 1.7 1.7 0 0 0-1.8.3l-.1.1a2 2 0 1 1-2.8-2.8l.1-.1a1.7 1.7 0 0 0 .3-1.8 1.7 1.7 0 0 0-1.5-1H3a2 2 0 1 1 0-4h.1a1.7 1.7 0 0 0 1.5-1.1 1.7 1.7 0 0 0-.3-1.8l-.1-.1a2 2 0 1 1 2.8-2.8l.1.1a1.7 1.7 0 0 0 1.8.3H9a1.7 1.7 0 0 0 1-1.5V3a2 2 0 1 1 4 0v.1a1.7 1.7 0 0 0 1 1.5 1.7 1.7 0 0 0 1.8-.3l.1-.1a2 2 0 1 1 2.8 2.8l-.1.1a1.7 1.7 0 0 0-.3 1.8V9a1.7 1.7 0 0 0 1.5 1H21a2 2 0 1 1 0 4h-.1a1.7 1.7 0 0 0-1.5 1z"/>)";
    case Icon::Plus:
      return R"(<path d="M12 5v14M5 12h14"/>)";
    case Icon::Pulse:
      return R"(<path d="M2.5 12h4l2.5-6 5 12 2.5-6h5"/>)";
    case Icon::CircleCheck:
      return R"(<circle cx="12" cy="12" r="9"/><path d="m8 12.5 2.7 2.7L16.5 9.5"/>)";
    case Icon::OpenFolder:
      return R"(<path d="M3 18V6a2 2 0 0 1 2-2h4.5l2 2.5H18a2 2 0 0 1 2 2V10"/><path d="M3 18l2.6-6.6A2 2 0 0 1 7.5 10H21l-2.8 7.2A2 2 0 0 1 16.3 18.5H4.5"/>)";
    case Icon::Download:
      return R"(<path d="M12 3.5v12M7 10.5l5 5 5-5"/><path d="M4 20h16"/>)";
    case Icon::Upload:
      return R"(<path d="M12 15.5v-12M7 8.5l5-5 5 5"/><path d="M4 20h16"/>)";
    case Icon::Play:
      // The root's fill="none" applies to this closed path as well, so it is drawn as an outline.
      return R"(<path d="M7 4.5v15l12-7.5z"/>)";
    case Icon::Pencil:
      return R"(<path d="M16.5 3.5a2.1 2.1 0 0 1 3 3L8 18l-4 1 1-4z"/><path d="m14.5 5.5 3 3"/>)";
    case Icon::Trash:
      return R"(<path d="M4 6.5h16M9.5 6.5V4h5v2.5M6 6.5l1 13.5h10l1-13.5"/><path d="M10 10.5v6M14 10.5v6"/>)";
    case Icon::Search:
      return R"(<circle cx="11" cy="11" r="6.5"/><path d="m20 20-4.2-4.2"/>)";
    case Icon::Check:
      return R"(<path d="m5 12.5 4.5 4.5L19 7.5"/>)";
    case Icon::Cross:
      return R"(<path d="M6 6l12 12M18 6 6 18"/>)";
    case Icon::ArrowLeft:
      return R"(<path d="M19 12H5M11 6l-6 6 6 6"/>)";
    case Icon::Share:
      return R"(<circle cx="18" cy="5.5" r="2.5"/><circle cx="6" cy="12" r="2.5"/><circle cx="18" cy="18.5" r="2.5"/><path d="m8.2 10.8 7.6-4.1M8.2 13.2l7.6 4.1"/>)";
    case Icon::Refresh:
      return R"(<path d="M20 11a8 8 0 0 0-14.5-4.5L4 8.5"/><path d="M4 4v4.5h4.5"/><path d="M4 13a8 8 0 0 0 14.5 4.5l1.5-2"/><path d="M20 20v-4.5h-4.5"/>)";
    case Icon::ExternalLink:
      return R"(<path d="M14 4h6v6M20 4l-9 9"/><path d="M18 14v4.5a1.5 1.5 0 0 1-1.5 1.5h-11A1.5 1.5 0 0 1 4 18.5v-11A1.5 1.5 0 0 1 5.5 6H10"/>)";
    case Icon::Alert:
      return R"(<path d="M12 3.5 2.5 20h19z"/><path d="M12 10v4.5M12 17.5v.5"/>)";
    case Icon::BookOpen:
      return R"(<path d="M2.5 5.5C5 4.3 8.5 4.3 12 6.5c3.5-2.2 7-2.2 9.5-1V19c-2.5-1.2-6-1.2-9.5 1-3.5-2.2-7-2.2-9.5-1z"/>
                <path d="M12 6.5V20"/>)";
    case Icon::Document:
      return R"(<path d="M14 2.5H6.5a2 2 0 0 0-2 2v15a2 2 0 0 0 2 2h11a2 2 0 0 0 2-2V8z"/><path d="M14 2.5V8h5.5"/>
                <path d="M8.5 13h7M8.5 16.5h7M8.5 9.5h2.5"/>)";
    case Icon::Person:
      return R"(<circle cx="12" cy="8" r="4"/><path d="M4.5 20.5a7.5 7.5 0 0 1 15 0"/>)";
    case Icon::Palette:
      return R"(<path d="M12 3a9 9 0 1 0 0 18c1.4 0 2-1 1.5-2.2-.6-1.3.2-2.8 1.7-2.8H18a3 3 0 0 0 3-3c0-5.5-4-10-9-10z"/>
                <circle cx="7.5" cy="11.5" r="1"/><circle cx="10" cy="7.5" r="1"/><circle cx="14.5" cy="7.5" r="1"/>)";
    case Icon::Flask:
      return R"(<path d="M9.5 3h5M10 3v6.5L4.5 19a1.5 1.5 0 0 0 1.3 2.2h12.4a1.5 1.5 0 0 0 1.3-2.2L14 9.5V3"/><path d="M7 15h10"/>)";
    case Icon::Database:
      return R"(<ellipse cx="12" cy="5.5" rx="8" ry="3"/><path d="M4 5.5v13c0 1.7 3.6 3 8 3s8-1.3 8-3v-13"/><path d="M4 12c0 1.7 3.6 3 8 3s8-1.3 8-3"/>)";
    case Icon::Keyboard:
      return R"(<rect x="2.5" y="6" width="19" height="12" rx="2"/><path d="M6.5 10h1M10.5 10h1M14.5 10h1M18 10h-.5M6.5 14h.5M9.5 14h5M17.5 14h-.5"/>)";
    case Icon::Info:
      return R"(<circle cx="12" cy="12" r="9"/><path d="M12 11v5.5M12 7.5v.5"/>)";
    case Icon::Moon:
      return R"(<path d="M20 14.5A8 8 0 1 1 9.5 4a6.5 6.5 0 0 0 10.5 10.5z"/>)";
    case Icon::Sun:
      return R"(<circle cx="12" cy="12" r="4"/><path d="M12 2.5v2M12 19.5v2M2.5 12h2M19.5 12h2M5.3 5.3l1.4 1.4M17.3 17.3l1.4 1.4M5.3 18.7l1.4-1.4M17.3 6.7l1.4-1.4"/>)";
    case Icon::ChevronRight:
      return R"(<path d="m9 5 7 7-7 7"/>)";
    case Icon::Pointer:
      return R"(<path d="M5 3.5 18.5 12l-6 1.5-3 6z"/><path d="m12.5 13.5 5 6"/>)";
    case Icon::RotateClockwise:
      return R"(<path d="M20 12a8 8 0 1 1-2.3-5.7"/><path d="M20 4v5h-5"/>)";
    case Icon::RotateCounterClockwise:
      return R"(<path d="M4 12a8 8 0 1 0 2.3-5.7"/><path d="M4 4v5h5"/>)";
    case Icon::Move:
      return R"(<path d="M12 3v18M3 12h18"/><path d="m9 6 3-3 3 3M9 18l3 3 3-3M6 9l-3 3 3 3M18 9l3 3-3 3"/>)";
    case Icon::Undo:
      return R"(<path d="M9 14 4 9l5-5"/><path d="M4 9h10.5a5.5 5.5 0 0 1 0 11H11"/>)";
    case Icon::Redo:
      return R"(<path d="m15 14 5-5-5-5"/><path d="M20 9H9.5a5.5 5.5 0 0 0 0 11H13"/>)";
    case Icon::ZoomIn:
      return R"(<circle cx="11" cy="11" r="6.5"/><path d="m20 20-4.2-4.2M8 11h6M11 8v6"/>)";
    case Icon::ZoomOut:
      return R"(<circle cx="11" cy="11" r="6.5"/><path d="m20 20-4.2-4.2M8 11h6"/>)";
    case Icon::Help:
      return R"(<circle cx="12" cy="12" r="9"/><path d="M9.5 9.5a2.5 2.5 0 1 1 3.5 2.3c-.6.3-1 .9-1 1.6v.6M12 17v.5"/>)";
    case Icon::Monitor:
      return R"(<rect x="2.5" y="4" width="19" height="12.5" rx="2"/><path d="M8 20.5h8M12 16.5v4"/>)";
    case Icon::ChevronLeft:
      return R"(<path d="m15 5-7 7 7 7"/>)";
    case Icon::Bulb:
      return R"(<path d="M9 18h6M10 21h4"/><path d="M12 3a6 6 0 0 0-3.5 10.9c.6.5 1 1.2 1 2.1h5c0-.9.4-1.6 1-2.1A6 6 0 0 0 12 3z"/>)";
    case Icon::Cable:
      return R"(<path d="M6 3v4M10 3v4M4.5 7h7v3a3.5 3.5 0 0 1-7 0z"/><path d="M8 13.5V16a4 4 0 0 0 8 0V8a4 4 0 0 1 4-4"/>)";
  }
  // Reached only for a value outside the listed enumerators, such as one cast from an integer. The
  // root then has no elements, and iconPixmap returns a fully transparent square.
  return "";
}

}  // namespace

// Renders one icon as a square of `size` logical pixels.
QPixmap iconPixmap(Icon icon, const QColor& color, int size, qreal devicePixelRatio) {
  const QByteArray svg =
      QString(
          R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="%1" )"
          R"(stroke-width="1.8" stroke-linecap="round" stroke-linejoin="round">%2</svg>)")
          .arg(color.name(QColor::HexRgb), drawing(icon))
          .toUtf8();
  QSvgRenderer renderer(svg);
  // Physical side length: size 22 at a ratio of 1.25 is qRound(27.5) = 28 pixels.
  const int pixels = qRound(size * devicePixelRatio);
  QPixmap pixmap(pixels, pixels);
  // Cleared first, because a new QPixmap's contents are undefined.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // The colour's alpha becomes painter opacity, since the hex name in the SVG drops it.
  painter.setOpacity(color.alphaF());
  // With no bounds given, the 24 × 24 view box is scaled over the whole pixmap.
  renderer.render(&painter);
  painter.end();
  // The ratio is set after painting, so Qt displays the pixmap at `size` logical pixels while it
  // holds the larger physical size.
  pixmap.setDevicePixelRatio(devicePixelRatio);
  return pixmap;
}

QIcon iconSet(Icon icon, const QColor& color, int size) {
  QIcon out;
  // Adds a 1× and a 2× pixmap of the same logical size; QIcon picks the one closest to the
  // screen's ratio. At size 16 they are 16 and 32 pixels wide.
  for (qreal ratio : {1.0, 2.0}) out.addPixmap(iconPixmap(icon, color, size, ratio));
  return out;
}

}  // namespace vw::app
