// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The interface's two themes: named colour roles, and the one mapping from the dark design's
// fixed colours to their light replacements on workspace pages.

#include <QColor>
#include <QString>

class QApplication;

namespace vw::app {

struct ThemePalette {
  QColor appBg;
  QColor sidebar;
  QColor surface;
  QColor surface2;
  QColor control;
  QColor border;
  QColor text;
  QColor heading;
  QColor muted;
  QColor hover;
  QColor grid;
};

const ThemePalette& themePalette(bool dark);

// How a fixed colour of the dark design is used; the light theme replaces it by use.
enum class ColorUse { Background, Border, Fill, HoverFill, Text, ScrollThumb };

// The colour a workspace page shows for a fixed colour of the dark design. Immersive pages
// keep the dark colours and never call this.
QColor workspaceColor(const QColor& fixed, ColorUse use, bool dark);

// An "off" switch: a track that reads as empty and a knob edge that shows on it.
struct OffSwitchColors {
  QColor track;
  QColor knobEdge;
};
OffSwitchColors offSwitchColors(bool dark);

// Links and link-like accents on workspace pages.
QColor linkColor(bool dark);

// "rgba(r, g, b, a)" for style sheets.
QString cssColor(const QColor& color);

// The dark look the window shows before the workspace's theme is known.
void applyStartupTheme(QApplication& app);
// Native controls and scroll bars of the whole application in the named theme.
void applyTheme(QApplication& app, bool dark);

// The interface's normal text size, in pixels: body text, legends.
inline constexpr int kBodyTextPx = 14;

inline constexpr int kThemeTransitionMs = 180;
inline const QColor kImmersiveBackground{0x0a, 0x0f, 0x1a};
inline const QColor kImmersiveText{0xe2, 0xe8, 0xf0};

}  // namespace vw::app
