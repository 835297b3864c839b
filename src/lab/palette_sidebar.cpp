// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/palette_sidebar.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "lab/lab_style.h"
#include "model/board.h"
#include "widgets/glyphs.h"
#include "widgets/icons.h"
#include "widgets/ui_kit.h"

namespace vw::lab {
namespace {

// An item without a tool, such as VAC, is drawn with the glyph for its id.
QString glyphKey(const PaletteItem& item) {
  return QString::fromStdString(item.tool.value_or(item.id));
}

// The title is upper-cased, and the kind property selects its style sheet rule.
QLabel* sectionTitle(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text.toUpper(), parent);
  label->setProperty("kind", "sectionTitle");
  return label;
}

QFrame* separator(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setProperty("kind", "separator");
  return line;
}

}  // namespace

// ---- Palette items --------------------------------------------------------------------------

PaletteItemButton::PaletteItemButton(const PaletteItem& item, QWidget* parent)
    : QAbstractButton(parent), item_(item) {
  const QString label = QString::fromStdString(item.label);
  setAccessibleName(label);
  setFocusPolicy(Qt::TabFocus);  // a click chooses the tool without leaving a focus ring
  // Sets the initial enabled state, cursor and tooltip as if placing were on.
  setPlacing(true);
  connect(this, &QAbstractButton::clicked, this, [this] {
    // Items without a tool never emit chosen, even though a click still arrives here.
    if (item_.tool) emit chosen(QString::fromStdString(*item_.tool));
  });
}

// The button is usable only with a tool while placing is on. The tooltip covers three cases: no
// tool, placing, and placing off, which shows the 3D hint.
void PaletteItemButton::setPlacing(bool placing) {
  const QString label = QString::fromStdString(item_.label);
  const bool usable = item_.tool && placing;
  setEnabled(usable);
  setCursor(usable ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
  if (!item_.tool)
    setToolTip(label + " is not available yet");
  else
    setToolTip(placing ? "Select " + label : kSwitchTo3dHint);
}

// The 62 px height fits the 36 px glyph square starting at y 3 and the label starting at y 42.
QSize PaletteItemButton::sizeHint() const { return {56, 62}; }

void PaletteItemButton::setHighlighted(bool on) {
  if (on == highlighted_) return;
  highlighted_ = on;
  update();
}

// The 40 by 36 square is centred across the width. The highlight colours win over hover, and a
// disabled button always gets the dimmed ink. A focused button always gets the focus border,
// highlighted or not.
void PaletteItemButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF square(QRectF(rect()).center().x() - 20, 3, 40, 36);
  QColor fill("#0b1321"), border("#1e293b"), ink("#cbd5e1");
  if (highlighted_) {
    fill = QColor(37, 99, 235, 64);
    border = QColor("#3b82f6");
    ink = QColor("#93c5fd");
  } else if (underMouse() && isEnabled()) {
    fill = QColor("#1e293b");
  }
  if (!isEnabled()) ink = QColor("#475569");
  if (hasFocus()) border = QColor("#60a5fa");
  p.setPen(QPen(border, 1));
  p.setBrush(fill);
  // A half-pixel inset keeps the 1 px border sharp and inside the square.
  p.drawRoundedRect(square.adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
  app::drawGlyph(p, square.adjusted(6, 6, -6, -6), glyphKey(item_), ink);

  QFont font = p.font();
  font.setPixelSize(11);
  p.setFont(font);
  p.setPen(isEnabled() ? (highlighted_ ? QColor("#bfdbfe") : QColor("#94a3b8"))
                       : QColor("#475569"));
  // The label is elided to the width minus 2 px and drawn under the square.
  const QRect textRect(0, 42, width(), height() - 42);
  const QString text =
      p.fontMetrics().elidedText(QString::fromStdString(item_.label), Qt::ElideRight, width() - 2);
  p.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop, text);
}

void PaletteItemButton::mousePressEvent(QMouseEvent* event) {
  // The press point is kept so mouseMoveEvent can measure how far the mouse has travelled.
  pressAt_ = event->position().toPoint();
  QAbstractButton::mousePressEvent(event);
}

void PaletteItemButton::mouseMoveEvent(QMouseEvent* event) {
  // A drag starts only with the left button held, a tool present, and a movement of at least
  // startDragDistance (Manhattan length) from the press. Otherwise the move is handled as an
  // ordinary button move.
  if (!(event->buttons() & Qt::LeftButton) || !item_.tool ||
      (event->position().toPoint() - pressAt_).manhattanLength() <
          QApplication::startDragDistance()) {
    QAbstractButton::mouseMoveEvent(event);
    return;
  }
  // The button is shown released, and chosen is emitted before the drag, so the tool is selected
  // even if the drop is cancelled.
  setDown(false);
  const QString tool = QString::fromStdString(*item_.tool);
  emit chosen(tool);
  // The QDrag takes ownership of the mime data, and the drag is parented to this button.
  auto* mime = new QMimeData;
  mime->setData(kToolMimeType, tool.toUtf8());
  auto* drag = new QDrag(this);
  drag->setMimeData(mime);
  drag->setPixmap(app::glyphPixmap(tool, QColor("#93c5fd"), 1.0, devicePixelRatioF()));
  // exec blocks until the drop ends, and offers only a copy.
  drag->exec(Qt::CopyAction, Qt::CopyAction);
}

// ---- Board buttons --------------------------------------------------------------------------

BoardButton::BoardButton(const QString& id, const QString& label, const QString& detail,
                         QWidget* parent)
    : QAbstractButton(parent), id_(id), label_(label), detail_(detail) {
  setAccessibleName(label);
  setFocusPolicy(Qt::TabFocus);
  setCursor(Qt::PointingHandCursor);
}

// The 44 px height fits the 18 px label row at y 5 and the 16 px detail row at y 22.
QSize BoardButton::sizeHint() const { return {180, 44}; }

// Repaints only when the state changes.
void BoardButton::setCurrent(bool on) {
  if (on == current_) return;
  current_ = on;
  update();
}

void BoardButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QColor border = current_ ? QColor("#22d3ee") : QColor("#1e293b");
  // A focused button always gets the focus border, even when it is current.
  if (hasFocus()) border = QColor("#60a5fa");
  p.setPen(QPen(border, 1));
  p.setBrush(current_ ? QColor(34, 211, 238, 30)
                      : (underMouse() ? QColor("#1e293b") : QColor("#0b1321")));
  p.drawRoundedRect(box, 8, 8);

  // The board picture: a frame with the red rail near the top and the blue one near the bottom.
  const QRectF picture(8, (height() - 24) / 2.0, 34, 24);
  // The picture is centred vertically; at height 44 it starts at y 10.
  p.setPen(QPen(current_ ? QColor("#67e8f9") : QColor("#64748b"), 1.2));
  p.setBrush(QColor("#f4f1ea").darker(current_ ? 380 : 460));
  p.drawRoundedRect(picture, 3, 3);
  p.setPen(QPen(QColor("#ef4444"), 1.4));
  p.drawLine(QPointF(picture.left() + 4, picture.top() + 5),
             QPointF(picture.right() - 4, picture.top() + 5));
  p.setPen(QPen(QColor("#3b82f6"), 1.4));
  p.drawLine(QPointF(picture.left() + 4, picture.bottom() - 5),
             QPointF(picture.right() - 4, picture.bottom() - 5));

  // 50 px is the picture's left edge at 8 plus its 34 px width plus an 8 px gap.
  const int textLeft = 50;
  QFont font = p.font();
  font.setPixelSize(12);
  font.setWeight(QFont::DemiBold);
  p.setFont(font);
  p.setPen(current_ ? QColor("#a5f3fc") : QColor("#e2e8f0"));
  // At width 180 this leaves 124 px for each text line, which is elided past that.
  const int textWidth = width() - textLeft - 6;
  p.drawText(QRect(textLeft, 5, textWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
             p.fontMetrics().elidedText(label_, Qt::ElideRight, textWidth));
  font.setPixelSize(10);
  font.setWeight(QFont::Normal);
  p.setFont(font);
  p.setPen(QColor("#64748b"));
  p.drawText(QRect(textLeft, 22, textWidth, 16), Qt::AlignLeft | Qt::AlignVCenter,
             p.fontMetrics().elidedText(detail_, Qt::ElideRight, textWidth));
}

// ---- The sidebar ----------------------------------------------------------------------------

PaletteSidebar::PaletteSidebar(QWidget* parent) : QWidget(parent) {
  // The object name ties the sidebar to its style sheet rule. WA_StyledBackground lets a plain
  // QWidget paint the sheet's background.
  setObjectName("paletteSidebar");
  setAttribute(Qt::WA_StyledBackground);
  setFixedWidth(kWidth);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  auto* searchRow = new QWidget(this);
  auto* searchLayout = new QHBoxLayout(searchRow);
  searchLayout->setContentsMargins(12, 12, 12, 8);
  search_ = new QLineEdit(searchRow);
  search_->setPlaceholderText("Search components");
  search_->setAccessibleName("Search components");
  search_->addAction(app::iconSet(app::Icon::Search, QColor("#64748b"), 16),
                     QLineEdit::LeadingPosition);
  // Created as a child of the search field, but added to searchLayout, which reparents it into
  // searchRow. It stays hidden until there is text.
  clear_ = new QToolButton(search_);
  clear_->setText(QString::fromUtf8("\u00d7"));
  clear_->setToolTip("Clear search");
  clear_->setAccessibleName("Clear search");
  clear_->setProperty("kind", "close");
  clear_->setCursor(Qt::PointingHandCursor);
  clear_->hide();
  searchLayout->addWidget(search_);
  searchLayout->addWidget(clear_);
  outer->addWidget(searchRow);

  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* content = new QWidget(scroll);
  content->setObjectName("paletteContent");
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(12, 4, 12, 12);
  column->setSpacing(8);

  column->addWidget(sectionTitle("Breadboards", content));
  boards_ = new QWidget(content);
  auto* boardColumn = new QVBoxLayout(boards_);
  boardColumn->setContentsMargins(0, 0, 0, 0);
  boardColumn->setSpacing(6);
  // The board buttons are built once and are never filtered by the search.
  for (const BoardPreset& preset : boardPresets()) {
    // For example, 30 columns with rails gives "30 columns · Power rails".
    const QString detail = QString::number(preset.cols) + " columns" +
                           (preset.hasRails ? QString::fromUtf8(" \u00b7 Power rails")
                                            : QString::fromUtf8(" \u00b7 No rails"));
    auto* button = new BoardButton(QString::fromStdString(preset.id),
                                   QString::fromStdString(preset.label), detail, boards_);
    button->setToolTip(QString::fromStdString(preset.description));
    // Clicking a board button only emits boardChosen; the current highlight changes only through
    // setState.
    connect(button, &QAbstractButton::clicked, this,
            [this, button] { emit boardChosen(button->boardId()); });
    boardColumn->addWidget(button);
  }
  column->addWidget(boards_);
  column->addWidget(separator(content));
  placingHint_ = new QLabel(kSwitchTo3dHint, content);
  placingHint_->setObjectName("placingHint");
  placingHint_->setWordWrap(true);
  placingHint_->setStyleSheet("color: #fbbf24;");
  placingHint_->hide();
  column->addWidget(placingHint_);

  // Created without a parent; addLayout makes it a child of column, and rebuildPalette fills it.
  paletteLayout_ = new QVBoxLayout();
  paletteLayout_->setSpacing(8);
  column->addLayout(paletteLayout_);

  auto* more = new QToolButton(content);
  more->setText("More Components");
  more->setToolTip("More Components");
  more->setIcon(app::iconSet(app::Icon::Plus, QColor("#cbd5e1"), 16));
  more->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  more->setProperty("kind", "ghost");
  more->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  column->addWidget(more);
  // The stretch keeps the content packed at the top when it is shorter than the scroll area.
  column->addStretch(1);
  scroll->setWidget(content);
  outer->addWidget(scroll, 1);

  // Every text change rebuilds the palette and shows the clear button only while there is text.
  connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
    clear_->setVisible(!text.isEmpty());
    rebuildPalette();
  });
  // Clearing the field fires textChanged, which hides the button and rebuilds the full palette.
  connect(clear_, &QToolButton::clicked, search_, &QLineEdit::clear);
  // The first fill uses the still-empty search, so every section is shown.
  rebuildPalette();
}

// findChildren searches recursively, so this finds every item button under the sidebar.
QList<PaletteItemButton*> PaletteSidebar::itemButtons() const {
  return findChildren<PaletteItemButton*>();
}

// Searches only under boards_, so no other button is picked up.
QList<BoardButton*> PaletteSidebar::boardButtons() const {
  return boards_->findChildren<BoardButton*>();
}

// Skips the refresh when tool, board and move mode are all unchanged.
void PaletteSidebar::setState(const QString& tool, const QString& boardId, bool moveMode) {
  if (tool == tool_ && boardId == boardId_ && moveMode == moveMode_) return;
  tool_ = tool;
  boardId_ = boardId;
  moveMode_ = moveMode;
  refreshHighlights();
}

// The old buttons and layouts are cleared, then sections are rebuilt from the current search. host
// is the content widget that owns the layout, so new widgets land inside the scroll area. Items
// fill a grid three wide: item i goes to row i/3 and column i%3, so the seventh item (i 6) goes to
// row 2, column 0. The highlights are refreshed at the end so new buttons pick up the placing and
// tool state.
void PaletteSidebar::rebuildPalette() {
  app::clearLayout(paletteLayout_);
  const auto sections = filterPalette(search_->text().toStdString());
  QWidget* host = paletteLayout_->parentWidget();
  // With no match, a muted note replaces all sections.
  if (sections.empty()) {
    auto* none = new QLabel("No components found.", host);
    none->setProperty("kind", "muted");
    paletteLayout_->addWidget(none);
  }
  for (const PaletteSection& section : sections) {
    paletteLayout_->addWidget(sectionTitle(QString::fromStdString(section.title), host));
    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(6);
    for (std::size_t i = 0; i < section.items.size(); ++i) {
      auto* button = new PaletteItemButton(section.items[i], host);
      connect(button, &PaletteItemButton::chosen, this, &PaletteSidebar::toolChosen);
      grid->addWidget(button, int(i / 3), int(i % 3));
    }
    // Equal stretch gives the three columns the same width, even in a row with fewer items.
    for (int c = 0; c < 3; ++c) grid->setColumnStretch(c, 1);
    paletteLayout_->addLayout(grid);
    paletteLayout_->addWidget(separator(host));
  }
  refreshHighlights();
}

void PaletteSidebar::setPlacing(bool placing) {
  if (placing == placing_) return;
  placing_ = placing;
  // The hint is shown exactly when placing is off.
  placingHint_->setVisible(!placing);
  refreshHighlights();
}

// Every item button first takes the placing state. An item is highlighted only outside move mode,
// only when it has a tool, and only when that tool equals tool_. A board button is current when
// its id equals boardId_.
void PaletteSidebar::refreshHighlights() {
  for (PaletteItemButton* button : itemButtons()) button->setPlacing(placing_);
  for (PaletteItemButton* button : itemButtons())
    button->setHighlighted(!moveMode_ && button->item().tool &&
                           QString::fromStdString(*button->item().tool) == tool_);
  for (BoardButton* button : boardButtons()) button->setCurrent(button->boardId() == boardId_);
}

}  // namespace vw::lab
