// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A grid of cards whose column count follows the window's width, like the breakpoints of a
// web page: the columns of the widest breakpoint not wider than the window.

#include <QWidget>
#include <utility>
#include <vector>

#include "widgets/icons.h"

class QGridLayout;
class QPushButton;

namespace vw::app {

class CardGrid : public QWidget {
  Q_OBJECT

 public:
  // Breakpoints as (minimum window width, columns), in increasing width; one column below all.
  explicit CardGrid(std::vector<std::pair<int, int>> breakpoints, QWidget* parent = nullptr);

  // Replaces the cards; the grid takes ownership.
  void setCards(const QList<QWidget*>& cards);
  const QList<QWidget*>& cards() const { return cards_; }
  int columns() const { return columns_; }
  int columnsFor(int windowWidth) const;

 protected:
  bool event(QEvent* event) override;

 private:
  void relayout(bool force = false);

  std::vector<std::pair<int, int>> breakpoints_;
  QGridLayout* layout_ = nullptr;
  QList<QWidget*> cards_;
  int columns_ = 0;
};

// A card led by a coloured square tile with an icon: a title, lines of text and one action.
// `accent` colours the tile (at low opacity) and its icon.
QWidget* makeTileCard(Icon icon, const QColor& accent, const QString& title,
                      const QStringList& lines, QPushButton* action);

}  // namespace vw::app
