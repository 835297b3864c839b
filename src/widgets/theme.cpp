// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/theme.h"

#include <QApplication>
#include <QPalette>
#include <QStyleHints>

namespace vw::app {
namespace {

// Builds an opaque colour, then sets its opacity from a fraction between 0 and 1.
QColor rgba(int r, int g, int b, double alpha) {
  QColor c(r, g, b);
  c.setAlphaF(static_cast<float>(alpha));
  return c;
}

// Ignores alpha, so a translucent fixed colour still matches its opaque entry in workspaceColor.
bool sameRgb(const QColor& a, const QColor& b) { return a.rgb() == b.rgb(); }

// Muted text dark enough to read (4.5:1) on every light background, fills included.
const QColor kLightMuted(0x56, 0x65, 0x7b);
// The dark design's faint greys (#64748b, #475569) raised to 4.5:1 on its darkest fills.
const QColor kDarkFaint(0x83, 0x91, 0xa7);

}  // namespace

// Both palettes are function-local statics built once on first call, so the returned reference
// stays valid for the program's life. The values follow the field order of ThemePalette, from
// appBg to grid.
const ThemePalette& themePalette(bool dark) {
  static const ThemePalette darkPalette{
      QColor(0x0a, 0x0f, 0x1a), QColor(0x0f, 0x17, 0x2a), QColor(0x11, 0x18, 0x27),
      QColor(0x0f, 0x17, 0x2a), QColor(0x0b, 0x13, 0x21), QColor(0x1e, 0x29, 0x3b),
      QColor(0xe2, 0xe8, 0xf0), QColor(0xf8, 0xfa, 0xfc), QColor(0x94, 0xa3, 0xb8),
      rgba(51, 65, 85, .55),    rgba(59, 130, 246, .04)};
  static const ThemePalette lightPalette{
      QColor(0xf8, 0xfa, 0xfc), QColor(0xff, 0xff, 0xff), QColor(0xff, 0xff, 0xff),
      QColor(0xf1, 0xf5, 0xf9), QColor(0xf8, 0xfa, 0xfc), QColor(0xdb, 0xe3, 0xee),
      QColor(0x33, 0x41, 0x55), QColor(0x0f, 0x17, 0x2a), kLightMuted,
      rgba(226, 232, 240, .85), rgba(37, 99, 235, .07)};
  return dark ? darkPalette : lightPalette;
}

// In the dark theme the fixed colour comes back unchanged, except the two faint text greys, which
// become kDarkFaint. In the light theme a colour is replaced only when its RGB is listed under the
// given use; otherwise it returns as is, alpha included. So 0x1e293b becomes light.border as a
// Border and light.hover as a HoverFill, but stays 0x1e293b as Text.
QColor workspaceColor(const QColor& fixed, ColorUse use, bool dark) {
  // QColor::fromRgb ignores the literal's alpha byte, and sameRgb compares RGB only.
  auto is = [&](int hex) { return sameRgb(fixed, QColor::fromRgb(static_cast<QRgb>(hex))); };
  if (dark) return use == ColorUse::Text && (is(0x64748b) || is(0x475569)) ? kDarkFaint : fixed;
  const ThemePalette& light = themePalette(false);
  // Only the Fill case reads the alpha.
  const double alpha = fixed.alphaF();

  switch (use) {
    case ColorUse::Background:
      if (is(0x0a0f1a)) return light.appBg;
      if (is(0x0f172a)) return light.sidebar;
      if (is(0x111827)) return light.surface;
      if (is(0x07101e)) return QColor(0xee, 0xf2, 0xf7);
      break;
    case ColorUse::Border:
      if (is(0x1e293b)) return light.border;
      break;
    case ColorUse::Fill:
      // A translucent fill of any opacity becomes one at 0.72; an opaque one stays opaque.
      if (is(0x1e293b))
        return alpha < 1.0 ? rgba(0xe2, 0xe8, 0xf0, 0.72) : QColor(0xe2, 0xe8, 0xf0);
      break;
    case ColorUse::HoverFill:
      if (is(0x1e293b) || is(0x334155)) return light.hover;
      break;
    case ColorUse::Text:
      if (is(0xf1f5f9) || is(0xe2e8f0)) return light.heading;
      if (is(0xcbd5e1)) return QColor(0x47, 0x55, 0x69);
      if (is(0x94a3b8) || is(0x64748b) || is(0x475569)) return light.muted;
      break;
    case ColorUse::ScrollThumb:
      if (is(0x334155)) return QColor(0xcb, 0xd5, 0xe1);
      break;
  }
  return fixed;
}

// In the dark theme the track and knob edge share one colour; in the light theme the knob edge is
// darker than the track.
OffSwitchColors offSwitchColors(bool dark) {
  if (dark) return {QColor(0x33, 0x41, 0x55), QColor(0x33, 0x41, 0x55)};
  return {QColor(0xe2, 0xe8, 0xf0), QColor(0x94, 0xa3, 0xb8)};
}

QColor linkColor(bool dark) { return dark ? QColor(0x60a5fa) : QColor(0x2563eb); }

// Alpha keeps three significant digits, so an opaque colour prints as "rgba(r, g, b, 1)".
QString cssColor(const QColor& color) {
  return QString("rgba(%1, %2, %3, %4)")
      .arg(color.red())
      .arg(color.green())
      .arg(color.blue())
      .arg(QString::number(color.alphaF(), 'g', 3));
}

// Always dark, whatever theme the workspace later picks.
void applyStartupTheme(QApplication& app) { applyTheme(app, true); }

// Every role is set on a fresh palette, so nothing carries over from the previous theme.
void applyTheme(QApplication& app, bool dark) {
  const ThemePalette& roles = themePalette(dark);
  QPalette palette;
  palette.setColor(QPalette::Window, roles.appBg);
  palette.setColor(QPalette::Base, roles.control);
  palette.setColor(QPalette::AlternateBase, roles.surface2);
  palette.setColor(QPalette::Button, roles.surface);
  palette.setColor(QPalette::Mid, roles.border);
  palette.setColor(QPalette::Dark, roles.border);
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    palette.setColor(role, roles.text);
  palette.setColor(QPalette::BrightText, roles.heading);
  palette.setColor(QPalette::ToolTipBase, roles.surface);
  palette.setColor(QPalette::ToolTipText, roles.text);
  palette.setColor(QPalette::PlaceholderText, roles.muted);
  // The selection colours are the same in both themes.
  palette.setColor(QPalette::Highlight, QColor(0x25, 0x63, 0xeb));
  palette.setColor(QPalette::HighlightedText, Qt::white);
  app.setPalette(palette);

  // Thin scroll bars: 6 px, transparent track, 3 px-rounded thumb.
  const QColor thumb = workspaceColor(QColor(0x33, 0x41, 0x55), ColorUse::ScrollThumb, dark);
  // Each call replaces the application's whole style sheet. Zero-sized add-line and sub-line hide
  // the arrow buttons, and a 24 px minimum handle stays grabbable on long content.
  app.setStyleSheet(
      QString("QScrollBar:vertical { width: 6px; background: transparent; margin: 0; }"
              "QScrollBar:horizontal { height: 6px; background: transparent; margin: 0; }"
              "QScrollBar::handle { background: %1; border-radius: 3px; min-height: 24px;"
              " min-width: 24px; }"
              "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
              "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
          .arg(cssColor(thumb)));
}

}  // namespace vw::app
