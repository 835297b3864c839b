// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/lab_style.h"

#include <QFontDatabase>
#include <QStyle>
#include <QVariant>
#include <QWidget>

#include "widgets/ui_kit.h"

namespace vw::lab {

// Rules are chosen by object names such as labPage and by the dynamic properties kind, on and
// danger, which widgets set with setProperty. The sheet from app::stepArrowStyleSheet(true) is
// appended at the end, so its rules follow all of these. Qt does not re-check property selectors
// on its own when a property changes, which is why the on and danger variants go through
// setStyleFlag.
QString labStyleSheet() {
  // A raw string literal, so the CSS-like text needs no escaping; the whole string is built again
  // on every call.
  return QStringLiteral(R"(
QWidget { color: #e2e8f0; font-size: 13px; }
QToolTip { background: #0f172a; color: #e2e8f0; border: 1px solid #1e293b; padding: 4px; }
QWidget#labPage { background: #0a0f1a; }
QWidget#labTopBar { background: #0f172a; border-bottom: 1px solid #1e293b; }
QWidget#labMain { background: #07101e; }
QLabel#labTitle { font-size: 14px; font-weight: 600; color: #f8fafc; }
QLabel#saveNote { color: #64748b; font-size: 12px; }
QToolButton[kind="bar"] { background: transparent; border: 1px solid transparent; border-radius: 6px;
  padding: 5px 6px; color: #cbd5e1; }
QToolButton[kind="bar"]:hover { background: #1e293b; }
QToolButton[kind="bar"]:focus { border-color: #3b82f6; }
QToolButton[kind="bar"][on="true"] { background: rgba(37, 99, 235, 0.25); border-color: #2563eb; color: #93c5fd; }
QToolButton[kind="bar"][danger="true"] { background: rgba(220, 38, 38, 0.22); border-color: #dc2626; color: #fca5a5; }
QPushButton[kind="run"] { background: #2563eb; color: white; border: none; border-radius: 7px;
  padding: 6px 12px; font-weight: 600; }
QPushButton[kind="run"]:hover { background: #1d4ed8; }
QPushButton[kind="run"]:focus { border: 1px solid #93c5fd; }
QScrollArea { background: transparent; border: none; }
QScrollBar:vertical { width: 6px; background: transparent; margin: 0; }
QScrollBar::handle:vertical { background: #334155; border-radius: 3px; min-height: 24px; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }
QWidget#paletteSidebar { background: #0f172a; border-right: 1px solid #1e293b; }
QWidget#paletteContent { background: transparent; }
QLineEdit, QAbstractSpinBox, QComboBox, QPlainTextEdit {
  background: #0b1321; border: 1px solid #1e293b; border-radius: 6px; padding: 4px 6px;
  color: #e2e8f0; selection-background-color: #2563eb; }
QLineEdit:focus, QAbstractSpinBox:focus, QComboBox:focus, QPlainTextEdit:focus { border-color: #3b82f6; }
QComboBox QAbstractItemView { background: #0f172a; color: #e2e8f0; border: 1px solid #1e293b;
  selection-background-color: #1e3a8a; }
QLabel[kind="sectionTitle"] { color: #64748b; font-size: 11px; font-weight: 600; letter-spacing: 1px; }
QLabel[kind="caption"] { color: #64748b; font-size: 10px; font-weight: 600; letter-spacing: 1px; }
QLabel[kind="muted"] { color: #94a3b8; font-size: 12px; }
QLabel[kind="heading"] { color: #f8fafc; font-size: 15px; font-weight: 700; }
QLabel[kind="value"] { color: #e2e8f0; }
QFrame[kind="separator"] { background: #1e293b; max-height: 1px; min-height: 1px; border: none; }
QToolButton[kind="link"] { background: transparent; border: none; color: #60a5fa; text-decoration: underline; }
QToolButton[kind="ghost"] { background: #0b1321; border: 1px solid #1e293b; border-radius: 6px;
  padding: 6px 8px; color: #cbd5e1; }
QToolButton[kind="ghost"]:hover { background: #1e293b; }
QFrame[kind="panel"] { background: rgba(15, 23, 42, 0.96); border: 1px solid #1e293b; border-radius: 12px; }
QFrame[kind="cell"] { background: #0b1321; border: 1px solid #1e293b; border-radius: 6px; }
QFrame[kind="toolbar"] { background: rgba(15, 23, 42, 0.94); border: 1px solid #1e293b; border-radius: 10px; }
QToolButton[kind="monitor"] { background: #1e293b; border: 1px solid #334155; border-radius: 7px;
  padding: 5px 9px; color: #e2e8f0; }
QToolButton[kind="monitor"][on="true"] { background: rgba(37, 99, 235, 0.35); border-color: #3b82f6; color: #bfdbfe; }
QToolButton[kind="power"] { border: none; border-radius: 7px; padding: 5px 10px; color: white; font-weight: 700;
  background: #334155; }
QToolButton[kind="power"][on="true"] { background: #16a34a; }
QToolButton[kind="close"] { background: transparent; border: none; border-radius: 6px; padding: 4px; }
QToolButton[kind="close"]:hover { background: #1e293b; }
QToolButton[kind="bar"]::menu-indicator { image: none; }
QMenu { background: #0f172a; color: #e2e8f0; border: 1px solid #1e293b; padding: 4px; }
QMenu::item { padding: 6px 18px; border-radius: 4px; }
QMenu::item:selected { background: #1e3a8a; }
)") + app::stepArrowStyleSheet(true);
}

// Returns early when the property already holds the value, so repeated calls with an unchanged
// flag cost no restyle. Otherwise it sets the property, then unpolishes and polishes the widget so
// the style drops and re-applies its sheet rules. This is how a selector like [on="true"] picks up
// the new value; setting the property alone would leave the old look on screen.
void setStyleFlag(QWidget* widget, const char* name, const QVariant& value) {
  if (widget->property(name) == value) return;
  widget->setProperty(name, value);
  // Unpolish must come before polish; polishing alone would not discard the rules already matched.
  widget->style()->unpolish(widget);
  widget->style()->polish(widget);
}

// The family is chosen once per process, on the first call: the first of the two named families
// that the font database lists, or else the system's fixed-width font. Fonts installed after that
// first call are not noticed.
QString monoFamily() {
  static const QString family = [] {
    for (const QString& name :
         {QStringLiteral("IBM Plex Mono"), QStringLiteral("DejaVu Sans Mono")})
      if (QFontDatabase::families().contains(name)) return name;
    // When neither named family is present, the system's fixed-width font keeps monitor columns
    // lined up.
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
  }();
  return family;
}

}  // namespace vw::lab
