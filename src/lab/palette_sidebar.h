// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lab's left column: component search, the breadboard choice and the palette, whose
// items are chosen by a click or dragged onto the board.

#include <QAbstractButton>
#include <QString>
#include <QWidget>

#include "lab/palette.h"

class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace vw::lab {

inline const QString kSwitchTo3dHint = QStringLiteral("Switch to 3D to place parts");

// One palette item: its glyph in a small square over its label.
class PaletteItemButton : public QAbstractButton {
  Q_OBJECT

 public:
  PaletteItemButton(const PaletteItem& item, QWidget* parent = nullptr);
  const PaletteItem& item() const { return item_; }
  void setHighlighted(bool on);
  bool highlighted() const { return highlighted_; }
  // Off in the 2D schematic, where nothing can be placed: the item says so instead.
  void setPlacing(bool placing);
  QSize sizeHint() const override;

 signals:
  void chosen(const QString& tool);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  PaletteItem item_;
  bool highlighted_ = false;
  QPoint pressAt_;
};

// One breadboard preset: its picture, label and column count.
class BoardButton : public QAbstractButton {
  Q_OBJECT

 public:
  BoardButton(const QString& id, const QString& label, const QString& detail,
              QWidget* parent = nullptr);
  const QString& boardId() const { return id_; }
  void setCurrent(bool on);
  bool current() const { return current_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString id_;
  QString label_;
  QString detail_;
  bool current_ = false;
};

class PaletteSidebar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 208;
  explicit PaletteSidebar(QWidget* parent = nullptr);

  // What the highlights follow: the editor's tool and board, and the page's move mode.
  void setState(const QString& tool, const QString& boardId, bool moveMode);
  // False while the 2D schematic is shown: the items are disabled with a hint.
  void setPlacing(bool placing);
  QLineEdit* searchField() const { return search_; }
  QList<PaletteItemButton*> itemButtons() const;
  QList<BoardButton*> boardButtons() const;

 signals:
  void toolChosen(const QString& tool);
  void boardChosen(const QString& boardId);

 private:
  void rebuildPalette();
  void refreshHighlights();

  QLineEdit* search_ = nullptr;
  QToolButton* clear_ = nullptr;
  QVBoxLayout* paletteLayout_ = nullptr;
  QWidget* boards_ = nullptr;
  QString tool_;
  QString boardId_;
  bool moveMode_ = false;
  bool placing_ = true;
  QLabel* placingHint_ = nullptr;
};

}  // namespace vw::lab
