// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/components_page.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>

#include "widgets/card_grid.h"
#include "widgets/glyphs.h"
#include "widgets/theme.h"
#include "widgets/ui_kit.h"

namespace vw::app {
namespace {

// The window width at which the category list sits beside the grid at a fixed width; the grid's
// breakpoints reuse the same value.
constexpr int kWideWindow = 1024;
constexpr int kCategoryColumnWidth = 200;

// The card's status beside its link, or above it when the card is too narrow for both on one
// line, so the link is never cut.
class CardFooter : public QWidget {
 public:
  // Takes the status label and the link over as its own children, so a direction change moves both
  // of them together.
  CardFooter(QLabel* status, QPushButton* link, QWidget* parent)
      : QWidget(parent), status_(status), link_(link) {
    layout_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(kSpacing);
    status_->setParent(this);
    link_->setParent(this);
    layout_->addWidget(status_, 1);
    layout_->addWidget(link_, 0, Qt::AlignTop | Qt::AlignLeft);
  }

 protected:
  // The status is measured on one unwrapped line. With a 60 px status, 6 px spacing and a 90 px
  // link, side by side needs 156 px; a footer 150 px wide stacks them, and only then does the
  // status wrap.
  void resizeEvent(QResizeEvent* event) override {
    const int sideBySide = status_->fontMetrics().horizontalAdvance(status_->text()) + kSpacing +
                           link_->sizeHint().width();
    layout_->setDirection(sideBySide <= event->size().width() ? QBoxLayout::LeftToRight
                                                              : QBoxLayout::TopToBottom);
    QWidget::resizeEvent(event);
  }

 private:
  static constexpr int kSpacing = 6;
  QLabel* status_;
  QPushButton* link_;
  QBoxLayout* layout_ = nullptr;
};

// The glyph in white on the card's dark blue panel.
class GlyphPanel : public QWidget {
 public:
  // The horizontal policy Ignored lets the panel take whatever width the card gives it, so a wide
  // glyph never forces the card wider.
  GlyphPanel(const QString& tool, QWidget* parent) : QWidget(parent), tool_(tool) {
    setFixedHeight(80);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, width(), height());
    fill.setColorAt(0, QColor(0x1e, 0x3a, 0x8a));
    fill.setColorAt(1, QColor(0x17, 0x25, 0x54));
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 10, 10);
    p.fillPath(shape, fill);
    // The glyph is drawn at twice its natural size and centred. A 20×16 glyph in a 200×80 panel is
    // drawn 40×32 at (80, 24).
    const QSizeF shown = QSizeF(glyphSize(tool_)) * 2.0;
    drawGlyph(p, QRectF(QPointF(width() - shown.width(), height() - shown.height()) / 2, shown),
              tool_, Qt::white);
  }

 private:
  QString tool_;
};

}  // namespace

// The last field is the tool key: findComponentEntry looks entries up by it, and the page puts it
// in the "?tool=" query.
const std::vector<ComponentEntry>& componentEntries() {
  static const std::vector<ComponentEntry> entries = {
      {"Resistor", "Various values \u00b11%, \u00b15%", "Passive", "resistor"},
      {"Capacitor", "Ceramic, electrolytic, film", "Passive", "capacitor"},
      {"Inductor", "Simple winding model", "Passive", "inductor"},
      {"Diode", "Silicon / Schottky / Zener", "Semiconductor", "diode"},
      {"LED", "Red / green / yellow / blue", "Semiconductor", "led"},
      {"Transistor", "2N3904, TIP31, 2N3055\u2026", "Semiconductor", "transistor"},
      {"Thyristor (SCR)", "2N5060, BT151, TYN612\u2026", "Semiconductor", "thyristor"},
      {"TRIAC", "BT136, BT139, BTA16\u2026", "Semiconductor", "triac"},
      {"DIAC", "DB3 / DB4 breakover trigger", "Semiconductor", "diac"},
      {"Switch", "SPST mechanical switch", "Electromechanical", "switch"},
      {"Push button", "Momentary contact", "Electromechanical", "button"},
      {"Relay", "Coil + COM/NO", "Electromechanical", "relay"},
      {"DC Motor", "Hobby motor with propeller", "Electromechanical", "motor"},
      {"Potentiometer", "Three-terminal divider", "Passive", "pot"},
      {"Buzzer", "Piezo indicator", "Sources", "buzzer"},
      {"Speaker", "Dynamic speaker model", "Sources", "speaker"},
      {"MCU", "Arduino Uno / ESP32", "Integrated Circuits", "mcu"},
      {"LCD 16\u00d72", "HD44780-style display", "Integrated Circuits", "lcd"},
      {"OLED", "SSD1306-style I\u00b2C", "Integrated Circuits", "oled"},
      {"555 timer", "NE555 astable / monostable", "Integrated Circuits", "timer555"},
      {"Op-amp (LM358)", "Dual op-amp, single supply", "Integrated Circuits", "opamp"},
      {"Shift register (74HC595)", "8 bits in serially, out in parallel, latched",
       "Integrated Circuits", "shift-register"},
      {"RGB LED", "Three dies, common cathode or anode", "Semiconductor", "rgb-led"},
      {"7-segment digit", "0.56\u2033 red, common cathode or anode", "Semiconductor",
       "seven-segment"},
      {"Photoresistor", "CdS cell, 10 k\u03a9 at 10 lux", "Passive", "ldr"},
      {"NTC thermistor", "10 k\u03a9 at 25 \u00b0C, \u03b2 3950", "Passive", "thermistor"},
      {"Servo", "Micro servo, 0\u2013180\u00b0 by pulse width", "Electromechanical", "servo"},
      {"Signal generator", "Sine, square, triangle \u00b7 0.1 Hz \u2026 100 kHz", "Sources",
       "siggen"},
  };
  return entries;
}

// A linear search; nullptr when no entry has that tool key.
const ComponentEntry* findComponentEntry(const QString& kind) {
  for (const ComponentEntry& entry : componentEntries())
    if (entry.tool == kind) return &entry;
  return nullptr;
}

// "All" comes first and is no card's category: it is the choice that filters nothing.
const QStringList& componentCategories() {
  static const QStringList categories = {
      "All", "Passive", "Semiconductor", "Integrated Circuits", "Electromechanical", "Sources"};
  return categories;
}

// Only "Semiconductor" is shown in the plural; every other category is shown as it is.
QString categoryLabel(const QString& category) {
  return category == "Semiconductor" ? QStringLiteral("Semiconductors") : category;
}

// The category test comes first, then a case-insensitive substring search over the card's search
// texts. A search of "  LED " is trimmed and lower-cased and matches "RGB LED"; an empty search
// keeps every card of the category.
bool cardShown(const ComponentCard& card, const QString& category, const QString& search) {
  if (category != "All" && category != card.category) return false;
  const QString needle = search.trimmed().toLower();
  if (needle.isEmpty()) return true;
  for (const QString& text : card.searchText)
    if (text.toLower().contains(needle)) return true;
  return false;
}

// Counts the cards of each category, with "All" counting every card; this makes one pass over the
// cards per category.
std::vector<Choice> categoryChoices(const QStringList& categories,
                                    const std::vector<ComponentCard>& cards) {
  std::vector<Choice> choices;
  for (const QString& category : categories) {
    int count = 0;
    for (const ComponentCard& card : cards)
      if (category == "All" || card.category == category) ++count;
    choices.push_back({category, categoryLabel(category), count});
  }
  return choices;
}

// The results column holds the summary row at 0, the grid at 1 and the stretch at 2. refresh
// depends on this order, both to find the column and to place its empty notice.
ComponentGridPage::ComponentGridPage(PageContext& context, const QString& title,
                                     const QString& subtitle, const QString& searchPlaceholder,
                                     QStringList categories, QWidget* parent)
    : WorkspacePage(context, title, subtitle, parent), categories_(std::move(categories)) {
  auto* openEditor = new PageButton("Open editor", ButtonKind::Primary, Icon::Plus, this);
  connect(openEditor, &QPushButton::clicked, this,
          [this] { context_.router.navigate("/editor/new"); });
  addHeaderAction(openEditor);

  search_ = new SearchField(searchPlaceholder, this);
  search_->setObjectName("componentSearch");
  connect(search_, &QLineEdit::textChanged, this, [this] { refresh(); });
  body()->addWidget(search_);

  split_ = new QBoxLayout(QBoxLayout::LeftToRight);
  split_->setSpacing(24);
  categoryList_ = new ChoiceList("Category", this);
  categoryList_->setObjectName("categoryList");
  connect(categoryList_, &ChoiceList::chosen, this, [this](const QString& category) {
    category_ = category;
    refresh();
  });
  split_->addWidget(categoryList_, 0);

  auto* results = new QVBoxLayout();
  results->setSpacing(14);
  auto* summary = new QHBoxLayout();
  summaryLeft_ = makeText({}, "muted", this);
  summaryLeft_->setObjectName("summary");
  summaryRight_ = makeText({}, "muted", this);
  summaryRight_->setObjectName("summaryRight");
  summary->addWidget(summaryLeft_, 1);
  summary->addWidget(summaryRight_);
  results->addLayout(summary);
  grid_ = new CardGrid({{640, 2}, {kWideWindow, 3}}, this);
  grid_->setObjectName("componentGrid");
  results->addWidget(grid_);
  results->addStretch(1);
  split_->addLayout(results, 1);
  body()->addLayout(split_);
}

// The choices are rebuilt for the new counts, and the current category is then chosen again so the
// filter holds.
void ComponentGridPage::setCards(std::vector<ComponentCard> cards) {
  cards_ = std::move(cards);
  categoryList_->setChoices(categoryChoices(categories_, cards_));
  categoryList_->select(category_);
  refresh();
}

// Signals are blocked while the search is cleared, so the textChanged handler does not refresh
// once before the explicit refresh below.
void ComponentGridPage::routeShown(const Route&) {
  // Every visit starts unfiltered.
  category_ = "All";
  categoryList_->select(category_);
  search_->blockSignals(true);
  search_->clear();
  search_->blockSignals(false);
  refresh();
}

void ComponentGridPage::themeChanged() {
  WorkspacePage::themeChanged();
  if (!categoryList_) return;  // the base restyles before this page is built
  // Refreshing rebuilds the cards, whose status and link colours are picked from dark() only when
  // each card is made.
  categoryList_->setDark(dark());
  refresh();
}

void ComponentGridPage::resizeEvent(QResizeEvent* event) {
  WorkspacePage::resizeEvent(event);
  // Uses the top-level window's width, not the page's, so the layout switches at the same window
  // size as the grid's breakpoints.
  const bool wide = window()->width() >= kWideWindow;
  split_->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  categoryList_->setMinimumWidth(wide ? kCategoryColumnWidth : 0);
  categoryList_->setMaximumWidth(wide ? kCategoryColumnWidth : QWIDGETSIZE_MAX);
}

// Builds a new card for each visible entry on every call. The previous empty notice is deleted
// (deleting null does nothing) and made again only when nothing matches.
void ComponentGridPage::refresh() {
  QList<QWidget*> shown;
  for (const ComponentCard& card : cards_)
    if (cardShown(card, category_, search_->text())) shown << makeCard(card);
  summaryLeft_->setText(summaryLeft(static_cast<int>(shown.size())));
  summaryRight_->setText(summaryRight());
  summaryRight_->setVisible(!summaryRight_->text().isEmpty());
  grid_->setCards(shown);

  delete empty_;
  empty_ = shown.isEmpty() ? emptyResult() : nullptr;
  if (empty_) {
    // The category list was added to split_ first, so item 1 is the results column. Inserting at 2
    // places the notice after the hidden grid and before the stretch.
    auto* results = qobject_cast<QVBoxLayout*>(split_->itemAt(1)->layout());
    results->insertWidget(2, empty_);
  }
  grid_->setVisible(!shown.isEmpty());
}

// Each card is drawn in the current theme's colours. The tool key is copied into the click
// handler, so the handler does not depend on the ComponentCard, which may be gone by then.
QWidget* ComponentGridPage::makeCard(const ComponentCard& card) {
  auto* frame = new Card();
  frame->setObjectName("componentCard");
  frame->layout()->setContentsMargins(14, 14, 14, 14);
  frame->setAccessibleName(card.name);
  QVBoxLayout* content = frame->content();
  content->addWidget(new GlyphPanel(card.glyph, frame));
  content->addSpacing(4);
  auto* name = makeText(card.name, "title", frame);
  name->setObjectName("cardName");
  content->addWidget(name);
  auto* description = makeText(card.description, "muted", frame);
  description->setWordWrap(true);
  content->addWidget(description);
  content->addStretch(1);

  auto* status = new QLabel(card.status, frame);
  status->setWordWrap(true);
  status->setStyleSheet(
      QString("color: %1; font-size: 12px; font-weight: 600;").arg(dark() ? "#34d399" : "#059669"));
  auto* use = new QPushButton("Use in editor", frame);
  use->setCursor(Qt::PointingHandCursor);
  use->setStyleSheet(QString("QPushButton { color: %1; background: transparent; border: none;"
                             " font-size: 13px; font-weight: 600; padding: 2px 0; }"
                             "QPushButton:hover, QPushButton:focus { text-decoration: underline; }")
                         .arg(dark() ? "#60a5fa" : "#2563eb"));
  connect(use, &QPushButton::clicked, this,
          [this, tool = card.tool] { context_.router.navigate("/editor/new?tool=" + tool); });
  use->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  content->addWidget(new CardFooter(status, use, frame));
  return frame;
}

ComponentsPage::ComponentsPage(PageContext& context, QWidget* parent)
    : ComponentGridPage(
          context, "Component Library", "Browse parts available in the breadboard lab simulator.",
          "Search components by name, type, or description...", componentCategories(), parent) {
  // Each entry's tool key serves as both its glyph and its tool. The search covers the name,
  // description and category, not the tool key.
  std::vector<ComponentCard> cards;
  for (const ComponentEntry& entry : componentEntries())
    cards.push_back({entry.name,
                     entry.description,
                     entry.category,
                     entry.tool,
                     entry.tool,
                     QString::fromUtf8("\u25cf In lab"),
                     {entry.name, entry.description, entry.category}});
  setCards(std::move(cards));
}

QString ComponentsPage::summaryLeft(int shown) const {
  // For 12 shown cards this reads "12 components · lab-supported parts"; the word stays plural for
  // any count.
  return QString::number(shown) + " components \u00b7 lab-supported parts";
}

}  // namespace vw::app
