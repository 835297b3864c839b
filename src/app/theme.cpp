/*
 * Installs one application-wide dark palette built from fixed colours, so every widget shown
 * before the workspace theme is applied gets the same background and light text.
 */
#include "app/theme.h"

#include <QApplication>
#include <QPalette>

namespace vw::app {

void applyStartupTheme(QApplication& app) {
  const QColor background(0x0a, 0x0f, 0x1a);
  const QColor text(0xe2, 0xe8, 0xf0);
  QPalette palette;
  palette.setColor(QPalette::Window, background);
  palette.setColor(QPalette::Base, background);
  palette.setColor(QPalette::AlternateBase, QColor(0x11, 0x18, 0x27));
  palette.setColor(QPalette::Button, QColor(0x11, 0x18, 0x27));
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                    QPalette::BrightText, QPalette::ToolTipText})
    palette.setColor(role, text);
  palette.setColor(QPalette::PlaceholderText, QColor(0x64, 0x74, 0x8b));
  palette.setColor(QPalette::Highlight, QColor(0x38, 0xbd, 0xf8));
  // Highlighted text reuses the background colour, so a selection reads as background-coloured
  // text on the highlight colour.
  palette.setColor(QPalette::HighlightedText, background);
  app.setPalette(palette);
}

}  // namespace vw::app
