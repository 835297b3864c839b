// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/card_grid.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/theme.h"
#include "widgets/ui_kit.h"

namespace vw::app {

// Breakpoints are kept in the order given, because columnsFor lets a later entry override an
// earlier one. columns_ starts at 0, which no column count equals, so the first Resize or Show
// lays the cards out even without setCards.
CardGrid::CardGrid(std::vector<std::pair<int, int>> breakpoints, QWidget* parent)
    : QWidget(parent), breakpoints_(std::move(breakpoints)) {
  // The layout is created with the grid as its parent, so it is deleted with the grid. The spacing
  // of 16 applies between rows as well as between columns.
  layout_ = new QGridLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(16);
}

// Scans every breakpoint and keeps the count of the last one whose minimum the width reaches. With
// {(700, 2), (1100, 3)}, a width of 900 matches only the first and gives 2. A width of 600 matches
// none and stays at 1.
int CardGrid::columnsFor(int windowWidth) const {
  int columns = 1;
  for (const auto& [minWidth, count] : breakpoints_)
    if (windowWidth >= minWidth) columns = count;
  return columns;
}

void CardGrid::setCards(const QList<QWidget*>& cards) {
  // The grid owns the previous cards, so they are deleted before the new list replaces them.
  for (QWidget* card : cards_) delete card;
  cards_ = cards;
  for (QWidget* card : cards_) {
    // Reparenting hands ownership to the grid, and Qt hides a reparented widget until it is shown
    // again.
    card->setParent(this);
    // Equal columns whatever each card's own preferred width.
    QSizePolicy policy = card->sizePolicy();
    // With an Ignored horizontal policy the column stretch alone sets each width, so a card with a
    // wide hint cannot widen its column.
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    card->setSizePolicy(policy);
  }
  // Forced because the column count may be unchanged while the cards are new.
  relayout(true);
}

bool CardGrid::event(QEvent* event) {
  // The grid's width follows the window's, so its own resizes are enough to notice.
  if (event->type() == QEvent::Resize || event->type() == QEvent::Show) relayout();
  return QWidget::event(event);
}

void CardGrid::relayout(bool force) {
  // The top-level window's width is measured, not the grid's own, so the breakpoints compare
  // against the window.
  const int columns = columnsFor(window()->width());
  if (!force && columns == columns_) return;
  columns_ = columns;
  while (layout_->count() > 0) delete layout_->takeAt(0);
  // QGridLayout keeps its column count after its items are removed, so stretch left over from a
  // wider layout is cleared before the new columns get stretch 1.
  for (int c = 0; c < layout_->columnCount(); ++c) layout_->setColumnStretch(c, 0);
  for (int c = 0; c < columns; ++c) layout_->setColumnStretch(c, 1);
  for (qsizetype i = 0; i < cards_.size(); ++i) {
    // Cards are placed row by row: with 3 columns, index 4 goes to row 1, column 1.
    layout_->addWidget(cards_[i], static_cast<int>(i / columns), static_cast<int>(i % columns));
    // Needed because setParent in setCards left each card hidden.
    cards_[i]->show();
  }
}

QWidget* makeTileCard(Icon icon, const QColor& accent, const QString& title,
                      const QStringList& lines, QPushButton* action) {
  auto* card = new Card();
  card->setAccessibleName(title);
  QVBoxLayout* content = card->content();
  auto* tile = new QLabel(card);
  QColor fill = accent;
  // The tile's background is the accent at 16% opacity; the icon uses the full accent made 25%
  // lighter.
  fill.setAlphaF(0.16f);
  tile->setFixedSize(44, 44);
  tile->setAlignment(Qt::AlignCenter);
  // The icon is 22 logical pixels, rendered at the card's device pixel ratio so it stays sharp on
  // high-density screens.
  tile->setPixmap(iconPixmap(icon, accent.lighter(125), 22, card->devicePixelRatioF()));
  tile->setStyleSheet(
      QString("QLabel { background: %1; border-radius: 10px; }").arg(cssColor(fill)));
  content->addWidget(tile);
  content->addSpacing(4);
  content->addWidget(makeText(title, "title", card));
  // With three lines, indices 0 and 1 get "muted" and index 2 gets "body"; a single line is
  // "body".
  for (qsizetype i = 0; i < lines.size(); ++i) {
    // The first line is a small caption when more follow; the last one is the body text.
    auto* line = makeText(lines[i], i + 1 < lines.size() ? "muted" : "body", card);
    line->setWordWrap(true);
    content->addWidget(line);
  }
  // The stretch takes any spare height above the action, keeping the button at the bottom of the
  // card.
  content->addStretch(1);
  content->addSpacing(6);
  // The card takes ownership of the caller's button.
  action->setParent(card);
  content->addWidget(action, 0, Qt::AlignLeft);
  return card;
}

}  // namespace vw::app
