// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/glyphs.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

namespace vw::app {
namespace {

// One entry per part kind, keyed by tool name in drawings().
struct Drawing {
  // The coordinate space of `elements`, written into the SVG root's viewBox.
  QSize viewBox;
  // The size in pixels at scale 1 that glyphSize reports. It need not have the view box's
  // proportions; drawGlyph fits the view box inside it.
  QSize size;
  // Raw-string pieces joined into one literal. Only the quoted "C" is replaced, so fixed hex fills
  // stay as written.
  const char* elements;  // SVG elements; "C" stands for the colour
};

// Stroked unless marked filled; stroke width 2 unless given.
const QHash<QString, Drawing>& drawings() {
  // Built once on first use (initialising a function-local static is thread-safe in C++11) and
  // shared afterwards. Elements without their own stroke attributes inherit the colour, width 2
  // and round caps and joins from svgText's root.
  static const QHash<QString, Drawing> table = {
      {"resistor",
       {{48, 24}, {34, 24}, R"(<path d="M2 12H9L12 5L16 19L20 5L24 19L28 5L32 19L35 12H46"/>)"}},
      {"capacitor", {{48, 24}, {34, 24}, R"(<path d="M2 12H18M30 12H46M18 4V20M30 4V20"/>)"}},
      {"inductor",
       {{48, 24},
        {34, 24},
        R"(<path d="M2 12H7C7 4 13 4 13 12C13 4 19 4 19 12C19 4 25 4 25 12C25 4 31 4 31 12H46"/>)"}},
      {"diode", {{48, 24}, {34, 24}, R"(<path d="M2 12H16L28 4V20L16 12M28 4V20M28 12H46"/>)"}},
      {"led",
       {{48, 32},
        {34, 26},
        R"(<path d="M2 16H15L27 8V24L15 16M27 8V24M27 16H46"/>)"
        R"(<path d="M18 7L23 2M26 7L31 2" stroke-width="1.8"/>)"}},
      {"transistor",
       {{48, 36},
        {34, 27},
        R"(<path d="M15 5V31M15 18H27M27 18L41 8M27 18L41 28"/><path d="M36 8L41 8L39 13"/>)"}},
      {"thyristor",
       {{48, 36},
        {34, 27},
        R"(<path d="M24 4V10M24 26V32"/>)"
        R"(<path d="M14 10L34 10L24 24Z" fill="C" fill-opacity="0.85" stroke="none"/>)"
        R"(<path d="M14 26H34"/><path d="M24 18H38"/>)"}},
      {"triac",
       {{48, 36},
        {34, 27},
        R"(<path d="M24 3V9M24 27V33"/>)"
        R"(<path d="M14 9L34 9L24 18Z" fill="C" fill-opacity="0.9" stroke="none"/>)"
        R"(<path d="M14 27L34 27L24 18Z" fill="C" fill-opacity="0.55" stroke="none"/>)"
        R"(<path d="M24 18H38"/>)"}},
      {"diac",
       {{48, 24},
        {34, 20},
        R"(<path d="M6 12H14M34 12H42"/><path d="M14 5L24 12L14 19Z"/><path d="M34 5L24 12L34 19Z"/>)"}},
      {"motor",
       {{48, 36},
        {34, 27},
        R"(<circle cx="20" cy="18" r="11"/>)"
        R"(<text x="20" y="22" text-anchor="middle" font-size="12" fill="C" stroke="none">M</text>)"
        R"(<path d="M31 18H42"/>)"}},
      {"switch",
       {{48, 24},
        {34, 24},
        R"(<circle cx="7" cy="16" r="2.5" fill="C" stroke="none"/>)"
        R"(<circle cx="41" cy="16" r="2.5" fill="C" stroke="none"/><path d="M9 16L35 6"/>)"}},
      {"button",
       {{48, 24},
        {34, 24},
        R"(<circle cx="7" cy="17" r="2.5" fill="C" stroke="none"/>)"
        R"(<circle cx="41" cy="17" r="2.5" fill="C" stroke="none"/>)"
        R"(<path d="M9 17H16L21 8H31L39 17"/>)"}},
      {"relay",
       {{48, 28},
        {34, 24},
        R"(<rect x="12" y="5" width="24" height="18" rx="2"/><path d="M2 14H12M36 14H46"/>)"
        R"(<path d="M17 19C17 11 31 11 31 19"/>)"}},
      {"pot",
       {{48, 28},
        {34, 24},
        R"(<path d="M2 14H10M38 14H46"/><path d="M10 14L14 7L18 21L22 7L26 21L30 7L34 14"/>)"
        R"(<path d="M24 2V9M20 6L24 2L28 6"/>)"}},
      {"buzzer",
       {{48, 32},
        {34, 26},
        R"(<path d="M2 16H10M38 16H46"/><path d="M10 10V22L22 26V6L10 10Z"/>)"
        R"(<path d="M28 11C33 13 33 19 28 21"/><path d="M32 7C40 11 40 21 32 25"/>)"}},
      {"speaker",
       {{48, 32},
        {34, 26},
        R"(<path d="M2 16H10"/><path d="M10 11V21H16L25 27V5L16 11H10Z"/>)"
        R"(<path d="M30 10C35 13 35 19 30 22"/><path d="M34 6C42 11 42 21 34 26"/>)"}},
      {"lcd",
       {{48, 32},
        {34, 26},
        R"(<rect x="5" y="5" width="38" height="22" rx="2"/>)"
        R"(<rect x="10" y="10" width="28" height="12" rx="1" stroke-width="1.5"/>)"
        R"(<path d="M13 14H16M19 14H22M25 14H28M31 14H34" stroke-width="1.5"/>)"
        R"(<path d="M13 18H18M21 18H25M28 18H34" stroke-width="1.5"/>)"}},
      {"oled",
       {{48, 32},
        {34, 26},
        R"(<rect x="5" y="4" width="38" height="24" rx="2"/>)"
        R"(<rect x="10" y="8" width="28" height="16" stroke-width="1.5"/>)"
        R"(<path d="M13 12H18M21 12H26M29 12H35M13 17H16M19 17H24M27 17H35" stroke-width="1.5"/>)"}},
      {"mcu",
       {{48, 36},
        {34, 27},
        R"(<rect x="12" y="7" width="24" height="22" rx="2"/>)"
        R"(<path d="M12 11H6M12 16H6M12 21H6M12 26H6M36 11H42M36 16H42M36 21H42M36 26H42")"
        R"( stroke-width="1.6"/>)"
        R"(<text x="24" y="21" text-anchor="middle" font-size="7" font-weight="600" fill="C")"
        R"( stroke="none">MCU</text>)"}},
      {"timer555",
       {{48, 36},
        {34, 27},
        R"(<rect x="13" y="6" width="22" height="24" rx="2"/>)"
        R"(<path d="M13 11H7M13 16H7M13 21H7M13 26H7M35 11H41M35 16H41M35 21H41M35 26H41")"
        R"( stroke-width="1.6"/>)"
        R"(<text x="24" y="21" text-anchor="middle" font-size="7" font-weight="600" fill="C")"
        R"( stroke="none">555</text>)"}},
      {"servo",
       {{48, 36},
        {34, 27},
        R"(<rect x="6" y="9" width="30" height="18" rx="2"/><circle cx="28" cy="18" r="4"/>)"
        R"(<path d="M28 18L44 10" stroke-width="3"/>)"
        R"(<path d="M2 30H6V26H10V30H14" stroke-width="1.4"/>)"}},
      {"shift-register",
       {{48, 36},
        {34, 27},
        R"(<rect x="11" y="4" width="26" height="28" rx="2"/>)"
        R"(<path d="M11 9H5M11 14H5M11 19H5M11 24H5M11 29H5M37 9H43M37 14H43M37 19H43)"
        R"(M37 24H43M37 29H43" stroke-width="1.4"/>)"
        R"(<text x="24" y="21" text-anchor="middle" font-size="6.5" font-weight="600" fill="C")"
        R"( stroke="none">595</text>)"}},
      {"opamp",
       {{48, 36},
        {34, 27},
        R"(<path d="M13 6V30L39 18Z"/><path d="M4 12H13M4 24H13M39 18H46"/>)"
        R"(<path d="M16 12H21M16 24H21M18.5 21.5V26.5" stroke-width="1.5"/>)"}},
      {"rgb-led",
       {{48, 32},
        {34, 26},
        R"(<path d="M2 16H15L27 8V24L15 16M27 8V24M27 16H46"/>)"
        R"(<circle cx="19" cy="4" r="2.2" fill="#ef4444" stroke="none"/>)"
        R"(<circle cx="26" cy="4" r="2.2" fill="#22c55e" stroke="none"/>)"
        R"(<circle cx="33" cy="4" r="2.2" fill="#38bdf8" stroke="none"/>)"}},
      {"seven-segment",
       {{48, 36},
        {34, 27},
        R"(<rect x="11" y="3" width="26" height="30" rx="2" stroke-width="1.6"/>)"
        R"(<path d="M19 8H29M30 9V17M30 19V27M19 28H29M18 19V27M18 9V17M19 18H29")"
        R"( stroke-width="2.2"/><circle cx="33" cy="28" r="1.3" fill="C" stroke="none"/>)"}},
      {"ldr",
       {{48, 32},
        {34, 26},
        R"(<path d="M2 20H9L12 14L16 26L20 14L24 26L28 14L32 26L35 20H46"/>)"
        R"(<path d="M14 2L20 8M22 2L28 8" stroke-width="1.8"/>)"
        R"(<path d="M20 8L16.5 7.5M20 8L19.5 4.5M28 8L24.5 7.5M28 8L27.5 4.5" stroke-width="1.8"/>)"}},
      {"thermistor",
       {{48, 32},
        {34, 26},
        R"(<path d="M2 16H10M38 16H46"/><rect x="10" y="10" width="28" height="12" rx="1"/>)"
        R"(<path d="M8 28L16 28L36 4" stroke-width="1.8"/>)"
        R"(<text x="40" y="31" text-anchor="middle" font-size="8" font-weight="700" fill="C")"
        R"( stroke="none">t°</text>)"}},
      {"siggen",
       {{48, 36},
        {34, 27},
        R"(<circle cx="24" cy="18" r="13"/><path d="M2 18H11M37 18H46"/>)"
        R"(<path d="M16 18C18 11 21 11 24 18C27 25 30 25 32 18"/>)"}},
  };
  // A reference to the static table, so repeated lookups never copy it.
  return table;
}

// Tools shown by a character instead of a drawing.
QString glyphCharacter(const QString& tool) {
  // Tools drawn as a text character; the table is built once.
  static const QHash<QString, QString> table = {
      {"psu-positive", QStringLiteral("\u2393")},
      {"vac", QStringLiteral("~")},
      {"psu-negative", QStringLiteral("\u23DA")},
      {"wire", QStringLiteral("\u2197")},
      {"probe", QStringLiteral("V")},
  };
  // Unknown tools get "?", which hasGlyph treats as "no glyph".
  return table.value(tool, QStringLiteral("?"));
}

// Side of the square that glyphSize reports for character tools and for unknown tools.
constexpr int kCharacterSize = 24;

// Wraps a drawing's elements in an SVG root whose view box is the drawing's.
QByteArray svgText(const Drawing& drawing, const QColor& color) {
  QString elements = QString::fromUtf8(drawing.elements);
  // Each quoted "C" becomes the quoted #rrggbb name. The name has no alpha; drawGlyph applies
  // alpha as painter opacity instead.
  elements.replace(QStringLiteral("\"C\""), '"' + color.name(QColor::HexRgb) + '"');
  // Root defaults: no fill, stroke in the colour, width 2, round caps and joins. Every element
  // inherits these unless it sets its own, and text elements inherit the font family.
  return QString(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 %1 %2" fill="none" )"
                 R"(stroke="%3" stroke-width="2" stroke-linecap="round" stroke-linejoin="round" )"
                 R"(font-family="Inter, sans-serif">%4</svg>)")
      .arg(drawing.viewBox.width())
      .arg(drawing.viewBox.height())
      .arg(color.name(QColor::HexRgb), elements)
      .toUtf8();
}

}  // namespace

// A drawing's own size, or 24 × 24 for character tools and unknown tools alike.
QSize glyphSize(const QString& tool) {
  const auto it = drawings().constFind(tool);
  // constFind looks up once and gives the entry directly, instead of a contains() followed by
  // value().
  return it == drawings().cend() ? QSize(kCharacterSize, kCharacterSize) : it->size;
}

bool hasGlyph(const QString& tool) {
  // Relies on no character entry being "?" itself, since "?" doubles as the not-found default.
  return drawings().contains(tool) || glyphCharacter(tool) != QStringLiteral("?");
}

void drawGlyph(QPainter& painter, const QRectF& target, const QString& tool, const QColor& color) {
  // save/restore keeps the render hints, opacity, font and pen changes below from leaking to the
  // caller's painter.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  // The colour's alpha becomes opacity, multiplied with any the caller set: opacity 0.8 with alpha
  // 0.5 draws at 0.4.
  painter.setOpacity(painter.opacity() * color.alphaF());
  const auto it = drawings().constFind(tool);
  if (it == drawings().cend()) {
    QFont font = painter.font();
    // The character is 80% of the target's shorter side: a 24 × 24 target gives qRound(19.2) = 19
    // pixels.
    font.setPixelSize(qRound(qMin(target.width(), target.height()) * 0.8));
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    // The pen uses the colour without its alpha, because opacity already carries it; the full
    // colour would apply the alpha twice.
    painter.setPen(QColor(color.red(), color.green(), color.blue()));
    painter.drawText(target, Qt::AlignCenter, glyphCharacter(tool));
  } else {
    // Fit the view box into the target, keeping its proportions.
    const QSizeF box = QSizeF(it->viewBox).scaled(target.size(), Qt::KeepAspectRatio);
    // Centred in the target: the 34 × 17 box in a 34 × 24 target at the origin starts at (0, 3.5),
    // leaving equal margins above and below.
    const QRectF bounds(target.center() - QPointF(box.width(), box.height()) / 2, box);
    // The SVG text is built and parsed again on every call; nothing is cached.
    QSvgRenderer renderer(svgText(*it, color));
    // render maps the view box onto `bounds`, so the glyph's coordinates scale with the target.
    renderer.render(&painter, bounds);
  }
  painter.restore();
}

QPixmap glyphPixmap(const QString& tool, const QColor& color, qreal scale, qreal devicePixelRatio) {
  // Logical size: a 34 × 24 glyph at scale 1.5 is 51 × 36.
  const QSizeF shown = QSizeF(glyphSize(tool)) * scale;
  // Physical pixels: at a ratio of 2 that is 102 × 72. toSize rounds fractional sizes.
  QPixmap pixmap((shown * devicePixelRatio).toSize());
  // With the ratio set, the pixmap reports its logical size, and the painter below works in
  // logical coordinates.
  pixmap.setDevicePixelRatio(devicePixelRatio);
  // A new QPixmap's contents are undefined, so it is cleared to transparent before drawing.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  drawGlyph(painter, QRectF(QPointF(0, 0), shown), tool, color);
  // Painting is ended before the pixmap is returned.
  painter.end();
  return pixmap;
}

}  // namespace vw::app
