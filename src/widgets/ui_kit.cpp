// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/ui_kit.h"

#include <QChildEvent>
#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>

#include "model/clock.h"
#include "model/relative_time.h"
#include "widgets/theme.h"

namespace vw::app {
namespace {

// QColor::fromRgb ignores the alpha byte of rgb, so opacity comes only from the alpha argument,
// opaque by default.
QColor hex(QRgb rgb, double alpha = 1.0) {
  QColor c = QColor::fromRgb(rgb);
  c.setAlphaF(static_cast<float>(alpha));
  return c;
}

// Each ink matches the text colour that workspaceStyleSheet gives the same kind: white for
// primary, 0xe2e8f0 for secondary and 0x94a3b8 for ghost, both mapped as Text. Icon and label
// therefore change together in the light theme. The last return covers a value outside the enum.
QColor iconInk(ButtonKind kind, bool dark) {
  switch (kind) {
    case ButtonKind::Primary:
      return Qt::white;
    case ButtonKind::Secondary:
      return workspaceColor(hex(0xe2e8f0), ColorUse::Text, dark);
    case ButtonKind::Ghost:
      return workspaceColor(hex(0x94a3b8), ColorUse::Text, dark);
  }
  return Qt::white;
}

}  // namespace

// The 20 px right padding keeps text clear of the 18 px arrow buttons. %1 colours the line between
// text and buttons, %2 the hover, and %3 picks the dark or light chevron image.
QString stepArrowStyleSheet(bool dark) {
  return QString(
             "QAbstractSpinBox { padding-right: 20px; }"
             "QAbstractSpinBox::up-button, QAbstractSpinBox::down-button { subcontrol-origin: border;"
             " width: 18px; background: transparent; border: none; border-left: 1px solid %1; }"
             "QAbstractSpinBox::up-button { subcontrol-position: top right; }"
             "QAbstractSpinBox::down-button { subcontrol-position: bottom right; }"
             "QAbstractSpinBox::up-button:hover, QAbstractSpinBox::down-button:hover"
             " { background: %2; }"
             "QAbstractSpinBox::up-arrow { image: url(:/ui/chevron-up-%3.svg); width: 10px;"
             " height: 10px; }"
             "QAbstractSpinBox::down-arrow { image: url(:/ui/chevron-%3.svg); width: 10px;"
             " height: 10px; }")
      .arg(dark ? "#1e293b" : "#e2e8f0", dark ? "#1e293b" : "#f1f5f9", dark ? "dark" : "light");
}

// Rules are keyed on the "kind" and "role" properties set by the widgets below. Fixed dark colours
// go through c so the light theme replaces them by use, while roles with a palette entry use that
// entry directly.
QString workspaceStyleSheet(bool dark) {
  // The alpha is applied before mapping, so it survives only where workspaceColor returns the
  // colour unchanged.
  auto c = [dark](QRgb rgb, ColorUse use, double alpha = 1.0) {
    return cssColor(workspaceColor(hex(rgb, alpha), use, dark));
  };
  const ThemePalette& roles = themePalette(dark);
  QString css;
  css += QString(
             "QFrame[kind=\"card\"] { background: %1; border: 1px solid %2; border-radius: 12px; }")
             .arg(c(0x111827, ColorUse::Background), c(0x1e293b, ColorUse::Border));
  css += QString("QLabel { color: %1; background: transparent; border: none; }")
             .arg(cssColor(roles.text));
  css += QString("QLabel[role=\"heading\"] { color: %1; font-size: 28px; font-weight: 700; }")
             .arg(c(0xf1f5f9, ColorUse::Text));
  css += QString("QLabel[role=\"title\"] { color: %1; font-size: 16px; font-weight: 600; }")
             .arg(c(0xf1f5f9, ColorUse::Text));
  css += QString("QLabel[role=\"subheading\"] { color: %1; font-size: 14px; }")
             .arg(c(0x94a3b8, ColorUse::Text));
  css += QString("QLabel[role=\"muted\"] { color: %1; font-size: 13px; }")
             .arg(c(0x94a3b8, ColorUse::Text));
  css += QString(
             "QLabel[role=\"label\"] { color: %1; font-size: 12px; font-weight: 600;"
             " letter-spacing: 0.6px; }")
             .arg(c(0x94a3b8, ColorUse::Text));
  css += QString("QLabel[role=\"value\"] { color: %1; font-size: 28px; font-weight: 700; }")
             .arg(c(0xf1f5f9, ColorUse::Text));
  css += QString("QLabel[role=\"body\"] { color: %1; font-size: %2px; }")
             .arg(c(0xcbd5e1, ColorUse::Text))
             .arg(kBodyTextPx);
  // Primary buttons look the same in both themes, so their colours skip the mapping.
  css +=
      "QPushButton[kind=\"primary\"] { background: #2563eb; color: white; border: none;"
      " border-radius: 8px; padding: 8px 14px; font-weight: 600; }"
      "QPushButton[kind=\"primary\"]:hover { background: #1d4ed8; }"
      "QPushButton[kind=\"primary\"]:focus { outline: none; border: 2px solid #93c5fd; }";
  css += QString(
             "QPushButton[kind=\"secondary\"] { background: %1; color: %2; border: 1px solid %3;"
             " border-radius: 8px; padding: 8px 14px; font-weight: 500; }"
             "QPushButton[kind=\"secondary\"]:hover, QPushButton[kind=\"secondary\"]:focus"
             " { background: %4; }")
             .arg(c(0x1e293b, ColorUse::Fill), c(0xe2e8f0, ColorUse::Text),
                  c(0x1e293b, ColorUse::Border), c(0x334155, ColorUse::HoverFill));
  css += QString(
             "QPushButton[kind=\"ghost\"] { background: transparent; color: %1; border: none;"
             " border-radius: 8px; padding: 6px 10px; font-weight: 500; }"
             "QPushButton[kind=\"ghost\"]:hover, QPushButton[kind=\"ghost\"]:focus"
             " { background: %2; color: %3; }")
             .arg(c(0x94a3b8, ColorUse::Text), c(0x1e293b, ColorUse::HoverFill),
                  c(0xe2e8f0, ColorUse::Text));
  css += QString(
             "QToolButton[kind=\"icon\"] { background: transparent; border: none;"
             " border-radius: 6px; padding: 6px; }"
             "QToolButton[kind=\"icon\"]:hover, QToolButton[kind=\"icon\"]:focus"
             " { background: %1; }")
             .arg(c(0x1e293b, ColorUse::HoverFill));
  // The combo box's popup list takes the card surface colour (%4), not the field colour (%1).
  css += QString(
             "QLineEdit, QComboBox, QPlainTextEdit, QSpinBox, QDoubleSpinBox { background: %1;"
             " color: %2; border: 1px solid %3; border-radius: 8px; padding: 7px 10px;"
             " selection-background-color: #2563eb; selection-color: white; }"
             "QLineEdit:focus, QComboBox:focus, QPlainTextEdit:focus { border-color: #3b82f6; }"
             "QLineEdit[kind=\"search\"] { padding-left: 4px; }"
             "QComboBox QAbstractItemView { background: %4; color: %2; border: 1px solid %3;"
             " selection-background-color: %5; }"
             "QComboBox::drop-down { border: none; width: 26px; subcontrol-origin: padding;"
             " subcontrol-position: center right; }"
             "QComboBox::down-arrow { image: url(:/ui/chevron-%6.svg); width: 12px; height: 12px; }")
             .arg(cssColor(roles.control), cssColor(roles.text), c(0x1e293b, ColorUse::Border),
                  c(0x111827, ColorUse::Background), c(0x334155, ColorUse::HoverFill),
                  dark ? "dark" : "light");
  // A row's hover passes 0x1e293b at 0.6 opacity. The dark theme keeps it, but the light theme
  // replaces it with light.hover and its own opacity, so 0.6 applies only in dark.
  css += QString(
             "QPushButton[kind=\"tile\"] { background: %1; border: 1px solid %2;"
             " border-radius: 12px; text-align: left; }"
             "QPushButton[kind=\"tile\"]:hover, QPushButton[kind=\"tile\"]:focus"
             " { border-color: %3; }"
             "QPushButton[kind=\"row\"] { background: transparent; border: none;"
             " border-radius: 8px; text-align: left; }"
             "QPushButton[kind=\"row\"]:hover, QPushButton[kind=\"row\"]:focus"
             " { background: %4; }")
             .arg(c(0x111827, ColorUse::Background), c(0x1e293b, ColorUse::Border),
                  c(0x475569, ColorUse::Text), c(0x1e293b, ColorUse::HoverFill, 0.6));
  css += QString("QFrame[kind=\"divider\"] { background: %1; border: none; }")
             .arg(c(0x1e293b, ColorUse::Border));
  css += QString("QToolTip { background: %1; color: %2; border: 1px solid %3; }")
             .arg(c(0x111827, ColorUse::Background), cssColor(roles.text),
                  c(0x1e293b, ColorUse::Border));
  // The spin box arrow rules come last in the sheet.
  css += stepArrowStyleSheet(dark);
  return css;
}

// Any other status, the empty string included, gets the neutral pair. The fills are the same in
// both themes at 15 % opacity; only the text colour follows the theme.
StatusColors statusColors(const QString& status, bool dark) {
  if (status == "Pass") return {hex(0x10b981, 0.15), hex(dark ? 0x34d399 : 0x065f46)};
  if (status == "Warning") return {hex(0xf59e0b, 0.15), hex(dark ? 0xfbbf24 : 0x92400e)};
  if (status == "Failed") return {hex(0xef4444, 0.15), hex(dark ? 0xf87171 : 0xb91c1c)};
  return {hex(0x64748b, 0.15), hex(dark ? 0xcbd5e1 : 0x475569)};
}

// A header row exists only with a non-empty title. The content layout gets stretch 1 and takes the
// card's spare height.
Card::Card(const QString& title, QWidget* parent) : QFrame(parent) {
  setProperty("kind", "card");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 18, 20, 18);
  layout->setSpacing(12);
  if (!title.isEmpty()) {
    header_ = new QHBoxLayout();
    header_->setSpacing(8);
    header_->addWidget(makeText(title, "title", this), 1);
    layout->addLayout(header_);
  }
  content_ = new QVBoxLayout();
  content_->setSpacing(8);
  layout->addLayout(content_, 1);
}

void Card::addHeaderWidget(QWidget* widget) {
  // The title holds stretch 1, so added widgets line up at the header's right end.
  if (header_) header_->addWidget(widget);
}

Pill::Pill(const QString& text, int textPx, int padding, QWidget* parent)
    : QLabel(text, parent), textPx_(textPx), padding_(padding) {
  setAlignment(Qt::AlignCenter);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The style sheet sets only the text colour and a transparent background. paintEvent draws the
// fill, and update() repaints it with the new colour.
void Pill::setColors(const QColor& fill, const QColor& text) {
  fill_ = fill;
  setStyleSheet(QString("QLabel { background: transparent; color: %1; padding: 2px %2px;"
                        " font-size: %3px; font-weight: 600; }")
                    .arg(cssColor(text))
                    .arg(padding_)
                    .arg(textPx_));
  update();
}

// The fill is drawn before the label paints its text on top. Ending this painter first lets QLabel
// open its own. Insetting half a pixel keeps the antialiased edge inside the widget, and a radius
// of half the height rounds the ends fully.
void Pill::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(fill_);
  const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.drawRoundedRect(shape, shape.height() / 2, shape.height() / 2);
  p.end();
  QLabel::paintEvent(event);
}

StatusPill::StatusPill(const QString& status, bool dark, QWidget* parent)
    : Pill(status, 12, 10, parent), dark_(dark) {
  setStatus(status);
}

void StatusPill::setStatus(const QString& status) {
  status_ = status;
  const StatusColors colors = statusColors(status, dark_);
  setText(status);
  setColors(colors.fill, colors.text);
}

// Recomputes the colours from the stored status and the new theme.
void StatusPill::setDark(bool dark) {
  dark_ = dark;
  setStatus(status_);
}

// The kind maps to the style sheet's primary, secondary or ghost rule.
PageButton::PageButton(const QString& text, ButtonKind kind, std::optional<Icon> icon,
                       QWidget* parent)
    : QPushButton(text, parent), kind_(kind), icon_(icon) {
  setProperty("kind", kind == ButtonKind::Primary     ? "primary"
                      : kind == ButtonKind::Secondary ? "secondary"
                                                      : "ghost");
  setCursor(Qt::PointingHandCursor);
  setIconSize(QSize(16, 16));
  setAutoDefault(true);  // Enter presses a focused button
  // Starts with the dark startup look; refreshIcons later redraws the icon for the page's actual
  // theme.
  setDark(true);
}

// Buttons without an icon keep none. The pixmap is drawn at the widget's device pixel ratio at the
// time of this call.
void PageButton::setDark(bool dark) {
  if (icon_) setIcon(QIcon(iconPixmap(*icon_, iconInk(kind_, dark), 16, devicePixelRatioF())));
}

IconButton::IconButton(Icon icon, const QString& title, QWidget* parent)
    : QToolButton(parent), icon_(icon) {
  setProperty("kind", "icon");
  setToolTip(title);
  setAccessibleName(title);
  setCursor(Qt::PointingHandCursor);
  setIconSize(QSize(16, 16));
  setDark(true);
}

// Return and Enter click the button, like Space does for any button.
void IconButton::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    click();
    return;
  }
  QToolButton::keyPressEvent(event);
}

void IconButton::setDark(bool dark) {
  // Uses the same mapped grey as the ghost button's text.
  setIcon(QIcon(iconPixmap(icon_, workspaceColor(hex(0x94a3b8), ColorUse::Text, dark), 16,
                           devicePixelRatioF())));
}

SearchField::SearchField(const QString& placeholder, QWidget* parent) : QLineEdit(parent) {
  setProperty("kind", "search");
  setPlaceholderText(placeholder);
  setAccessibleName(placeholder);
  setClearButtonEnabled(true);
  setDark(true);
}

void SearchField::setDark(bool dark) {
  // Clears the old leading icon so repeated theme changes do not stack icons.
  for (QAction* action : actions()) removeAction(action);
  addAction(QIcon(iconPixmap(Icon::Search, workspaceColor(hex(0x64748b), ColorUse::Text, dark), 16,
                             devicePixelRatioF())),
            QLineEdit::LeadingPosition);
}

// The role picks a QLabel[role=…] rule from workspaceStyleSheet. An unknown role gets only the
// plain QLabel rule.
QLabel* makeText(const QString& text, const char* role, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setProperty("role", role);
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  return label;
}

// Searches all descendants, not only direct children. Each widget recomputes its own colours;
// widgets of other types are left alone.
void refreshIcons(QWidget* root, bool dark) {
  for (auto* button : root->findChildren<PageButton*>()) button->setDark(dark);
  for (auto* button : root->findChildren<IconButton*>()) button->setDark(dark);
  for (auto* field : root->findChildren<SearchField*>()) field->setDark(dark);
  for (auto* pill : root->findChildren<StatusPill*>()) pill->setDark(dark);
}

// ---- Clickable content and times ------------------------------------------------------

ContentButton::ContentButton(Look look, QWidget* parent) : QPushButton(parent) {
  setProperty("kind", look == Look::Tile ? "tile" : "row");
  setCursor(Qt::PointingHandCursor);
  content_ = new QHBoxLayout(this);
  content_->setContentsMargins(look == Look::Tile ? QMargins(20, 18, 20, 18)
                                                  : QMargins(10, 8, 10, 8));
  content_->setSpacing(12);
  // Free to shrink, so wrapped texts inside can take a second line in narrow windows.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

// The button has no text of its own, so both size hints come from the inner layout.
QSize ContentButton::sizeHint() const { return content_->sizeHint(); }
QSize ContentButton::minimumSizeHint() const { return content_->minimumSize(); }

void ContentButton::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    click();
    return;
  }
  QPushButton::keyPressEvent(event);
}

// Widgets placed in the content layout are reparented to the button and raise ChildAdded here.
// Each becomes transparent to the mouse, so presses and hover reach the button.
bool ContentButton::event(QEvent* event) {
  // What is laid out inside only shows; the button takes every click.
  if (event->type() == QEvent::ChildAdded) {
    if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
      child->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  return QPushButton::event(event);
}

// Walks from the target up through its parent widgets, stopping at the window. A part inside an
// editor, such as a combo box's inner line edit, therefore counts too. Matching by class name
// needs no web engine header, and a non-widget target gives false.
bool isTypingTarget(QObject* target) {
  for (auto* w = qobject_cast<QWidget*>(target); w && !w->isWindow(); w = w->parentWidget())
    if (w->inherits("QLineEdit") || w->inherits("QAbstractSpinBox") || w->inherits("QTextEdit") ||
        w->inherits("QPlainTextEdit") || w->inherits("QComboBox") ||
        w->inherits("QWebEngineView"))
      return true;
  return false;
}

// Takes items from the front until the layout is empty. Widgets are hidden at once but deleted
// later, so events already queued for them can still run. Nested layouts are emptied first, then
// deleted with their item.
void clearLayout(QLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      widget->hide();
      widget->deleteLater();
    }
    if (QLayout* inner = item->layout()) clearLayout(inner);
    delete item;
  }
}

// Passes relativeTime the moment, the current time from nowMs, and a callback that turns
// milliseconds since the epoch into the locale's short date.
QString relativeTimeText(std::int64_t moment) {
  return QString::fromStdString(relativeTime(moment, nowMs(), [](std::int64_t ms) {
    return QLocale()
        .toString(QDateTime::fromMSecsSinceEpoch(ms).date(), QLocale::ShortFormat)
        .toStdString();
  }));
}

}  // namespace vw::app
