// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The shared look of the workspace pages: one style sheet built from the theme roles, and
// the small widgets every page uses (cards, buttons, status pills, search fields).
// Widgets are marked with a "kind" property that the style sheet selects on.

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <cstdint>

#include "widgets/icons.h"

class QBoxLayout;
class QLayout;
class QVBoxLayout;
class QHBoxLayout;

namespace vw::app {

// The workspace pages' style sheet for the theme; applied to each page's root.
QString workspaceStyleSheet(bool dark);
// The step buttons of number fields: chevrons drawn in the theme's muted ink on a clear button,
// since a styled field gets no arrows of its own.
QString stepArrowStyleSheet(bool dark);

struct StatusColors {
  QColor fill;
  QColor text;
};
// "Pass", "Warning", "Failed"; anything else looks like "Draft". The text reads at 4.5:1 on
// its own tint over the theme's surfaces.
StatusColors statusColors(const QString& status, bool dark);

// A rounded surface with a border; an optional title row with widgets at its right.
class Card : public QFrame {
  Q_OBJECT

 public:
  explicit Card(const QString& title = {}, QWidget* parent = nullptr);
  QVBoxLayout* content() const { return content_; }
  void addHeaderWidget(QWidget* widget);

 private:
  QHBoxLayout* header_ = nullptr;
  QVBoxLayout* content_ = nullptr;
};

// A short text on a fully rounded background: a status pill, a year chip, a count. The
// background is drawn here, since a style sheet radius above half the height is ignored and
// leaves square corners.
class Pill : public QLabel {
  Q_OBJECT

 public:
  // `textPx` is the text size, `padding` the room left and right of it.
  Pill(const QString& text, int textPx, int padding, QWidget* parent = nullptr);
  void setColors(const QColor& fill, const QColor& text);
  QColor fill() const { return fill_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor fill_;
  int textPx_;
  int padding_;
};

class StatusPill : public Pill {
  Q_OBJECT

 public:
  StatusPill(const QString& status, bool dark, QWidget* parent = nullptr);
  void setStatus(const QString& status);
  void setDark(bool dark);

 private:
  QString status_;
  bool dark_ = true;
};

enum class ButtonKind { Primary, Secondary, Ghost };

// A text button with an optional leading icon, coloured by its kind and the theme.
class PageButton : public QPushButton {
  Q_OBJECT

 public:
  PageButton(const QString& text, ButtonKind kind, std::optional<Icon> icon = std::nullopt,
             QWidget* parent = nullptr);
  void setDark(bool dark);

 private:
  ButtonKind kind_;
  std::optional<Icon> icon_;
};

// A square icon-only button whose tool tip and accessible name are its title.
class IconButton : public QToolButton {
  Q_OBJECT

 public:
  IconButton(Icon icon, const QString& title, QWidget* parent = nullptr);
  void setDark(bool dark);

 protected:
  void keyPressEvent(QKeyEvent* event) override;  // Enter presses it, as it does text buttons

 private:
  Icon icon_;
};

class SearchField : public QLineEdit {
  Q_OBJECT

 public:
  explicit SearchField(const QString& placeholder, QWidget* parent = nullptr);
  void setDark(bool dark);
};

// Whether a key aimed at `target` goes to something the user types into: a text or number
// field, a multi-line text, a drop-down list or an embedded web page.
bool isTypingTarget(QObject* target);

// Text in a role of the style sheet: "heading", "subheading", "muted", "label", "value".
QLabel* makeText(const QString& text, const char* role, QWidget* parent = nullptr);

// Re-colours every icon-bearing widget under `root` for the theme.
void refreshIcons(QWidget* root, bool dark);

// ---- Clickable content and times (workspace lists and stat cards) ----------------------

// A button laid out like a card ("tile") or a list row ("row"): widgets go into content(),
// and a click anywhere on it, or Enter while it has the focus, presses it.
class ContentButton : public QPushButton {
  Q_OBJECT

 public:
  enum class Look { Tile, Row };
  explicit ContentButton(Look look, QWidget* parent = nullptr);
  QBoxLayout* content() const { return content_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;

 private:
  QBoxLayout* content_ = nullptr;
};

// Removes and deletes everything in the layout, nested layouts included. Widgets are hidden
// at once and deleted later, so one that is handling an event may clear its own list.
void clearLayout(QLayout* layout);

// When a moment happened, as the workspace pages say it ("5m ago", then the locale's date).
QString relativeTimeText(std::int64_t moment);

}  // namespace vw::app
