// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/help_window.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <variant>
#include <vector>

#include "navigation/shortcuts.h"
#include "widgets/icons.h"
#include "widgets/ui_kit.h"

namespace vw::lab {
namespace {

// The five block kinds a topic is built from; addBlock turns each into labels or frames in the
// topic's body.
struct Paragraph {
  QString text;
};
// Items are numbered from 1 when shown.
struct Numbered {
  QStringList items;
};
struct Bullets {
  QStringList items;
};
// A titled frame; warning picks the second of two colour sets for the frame and its title.
struct Box {
  QString title;
  QString text;
  bool warning = false;
};
struct Shortcuts {};  // the program's shortcut table
using Block = std::variant<Paragraph, Numbered, Bullets, Box, Shortcuts>;

// A help topic: the text and icon of its heading button, and the blocks shown while it is open.
struct Topic {
  QString title;
  app::Icon icon;
  std::vector<Block> blocks;
};

const std::vector<Topic>& topics() {
  // Built once on first call; the list order is the display order.
  static const std::vector<Topic> all = {
      {"Getting Started",
       app::Icon::Bulb,
       {Paragraph{"Circuit Lab lets you build and simulate electronic circuits interactively."},
        Numbered{{"Choose a component from the component palette.", "Place it on the workspace.",
                  "Connect its pins using jumper wires.",
                  "Add a power source and ground where required.",
                  "Run the simulation and observe the results."}}}},
      {"Adding Components",
       app::Icon::Pointer,
       {Paragraph{"Select a component from the component palette to add it to the circuit."},
        Bullets{{QString::fromUtf8("Resistor \u2014 limits current."),
                 QString::fromUtf8("LED \u2014 produces light when correctly biased."),
                 QString::fromUtf8("Diode \u2014 allows current primarily in one direction."),
                 QString::fromUtf8("Capacitor \u2014 stores electrical charge."),
                 QString::fromUtf8("Switch \u2014 opens or closes a circuit."),
                 QString::fromUtf8("Transistor \u2014 controls current electronically."),
                 QString::fromUtf8("Arduino \u2014 provides programmable control."),
                 QString::fromUtf8("LCD/OLED \u2014 displays information from a controller.")}}}},
      {"Connecting Components",
       app::Icon::Cable,
       {Paragraph{"Use the wire tool to connect component pins."},
        Numbered{{"Select the Wire tool.", "Click a component pin.", "Click the destination pin.",
                  "Make sure both endpoints are attached to actual pins."}},
        Box{"Tip",
            "A wire that visually touches a component is not necessarily electrically connected. "
            "Make sure the wire endpoint snaps to the component pin.",
            false}}},
      {"Power and Ground",
       app::Icon::Simulations,
       {Paragraph{"Most circuits require a complete electrical path."},
        Bullets{{"Connect the positive supply to the circuit.",
                 "Connect the negative side to ground when required.",
                 "Check polarity before powering components.",
                 "A missing ground connection can prevent a circuit from working."}},
        Paragraph{
            "Always check the voltage and polarity requirements of the component you are using."}}},
      {"Simulation",
       app::Icon::Monitor,
       {Paragraph{"Start the simulation after completing your circuit."},
        Bullets{{"Observe LED brightness and component behavior.",
                 "Monitor current and voltage where available.",
                 "Use the Monitor to inspect connected displays and outputs.",
                 "Stop the simulation before making major circuit changes."}}}},
      {"Undo, Redo and Reset",
       app::Icon::RotateCounterClockwise,
       {Paragraph{"Use the editing controls to safely experiment with your circuit."},
        Bullets{{QString::fromUtf8("Undo \u2014 reverses your last change."),
                 QString::fromUtf8("Redo \u2014 restores an undone change."),
                 QString::fromUtf8("Reset \u2014 returns the circuit to its initial state.")}}}},
      {"Short Circuits and Overcurrent",
       app::Icon::Alert,
       {Paragraph{"Avoid connecting power directly to ground or creating unintended low-resistance "
                  "paths."},
        Box{"Warning",
            "Excessive current can cause components to overheat or become damaged in the "
            "simulation.",
            true},
        Paragraph{"If a component behaves unexpectedly, check the wiring, polarity, resistance and "
                  "power connections first."}}},
      {"Keyboard Shortcuts",
       app::Icon::Keyboard,
       {Shortcuts{}}},
  };
  return all;
}

QPixmap topicIcon(const Topic& topic, const QColor& color) {
  // 18 px at device pixel ratio 2, matching the head buttons' 18 px icon size.
  return app::iconPixmap(topic.icon, color, 18, 2);
}

QLabel* bodyText(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  // Plain text, so help text is never read as markup.
  label->setTextFormat(Qt::PlainText);
  label->setStyleSheet("color: #cbd5e1;");
  return label;
}

void addBlock(const Block& block, QVBoxLayout* column, QWidget* parent) {
  // Exactly one branch runs, chosen by the variant's alternative.
  if (const auto* p = std::get_if<Paragraph>(&block)) {
    column->addWidget(bodyText(p->text, parent));
  } else if (const auto* n = std::get_if<Numbered>(&block)) {
    // Numbers count from 1: the first item shows as "1. Choose a component...".
    for (int i = 0; i < n->items.size(); ++i)
      column->addWidget(bodyText(QString::number(i + 1) + ". " + n->items[i], parent));
  } else if (const auto* b = std::get_if<Bullets>(&block)) {
    for (const QString& item : b->items)
      column->addWidget(bodyText(QString::fromUtf8("\u2022 ") + item, parent));
  } else if (const auto* box = std::get_if<Box>(&block)) {
    auto* frame = new QFrame(parent);
    frame->setObjectName("helpBox");
    // The warning flag picks the frame's colour set; the title below follows the same flag.
    frame->setStyleSheet(
        box->warning ? "QFrame#helpBox { background: rgba(245, 158, 11, 0.12); border: 1px solid "
                       "rgba(245, 158, 11, 0.5); border-radius: 8px; }"
                     : "QFrame#helpBox { background: rgba(37, 99, 235, 0.12); border: 1px solid "
                       "rgba(59, 130, 246, 0.45); border-radius: 8px; }");
    auto* inner = new QVBoxLayout(frame);
    inner->setContentsMargins(12, 8, 12, 8);
    auto* title = new QLabel(box->title, frame);
    title->setStyleSheet(box->warning ? "color: #fbbf24; font-weight: 700;"
                                      : "color: #93c5fd; font-weight: 700;");
    inner->addWidget(title);
    inner->addWidget(bodyText(box->text, frame));
    column->addWidget(frame);
  } else if (std::holds_alternative<Shortcuts>(block)) {
    // A group heading is added each time the place differs from the row before, so rows of one
    // place must sit together in the table to share one heading.
    QString where;
    for (const app::Shortcut& key : app::shortcutTable()) {
      if (key.where != where) {
        where = key.where;
        auto* group = new QLabel(where, parent);
        group->setStyleSheet("color: #94a3b8; font-weight: 600; padding-top: 4px;");
        column->addWidget(group);
      }
      // The row layout has no parent until addLayout gives it to the column.
      auto* row = new QHBoxLayout();
      row->addWidget(bodyText(key.action, parent), 1);
      // The interface face: a mono face draws "O" much like a zero.
      auto* cap = new QLabel(key.keys, parent);
      cap->setObjectName("keyCap");
      cap->setStyleSheet(
          "background: #0b1321; border: 1px solid #334155; border-radius: 5px;"
          " padding: 2px 8px; color: #e2e8f0; font-weight: 600;");
      row->addWidget(cap);
      column->addLayout(row);
    }
  }
}

}  // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent) {
  setObjectName("helpWindow");
  // Stays hidden until open() sizes and shows it.
  hide();
  card_ = new QFrame(this);
  card_->setObjectName("helpCard");
  card_->setStyleSheet(
      "QFrame#helpCard { background: #0f172a; border: 1px solid #1e293b; border-radius: 14px; }");
  auto* outer = new QVBoxLayout(card_);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(card_);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The viewport does not fill, so the card's background shows behind the content.
  scroll->viewport()->setAutoFillBackground(false);
  outer->addWidget(scroll);
  auto* content = new QWidget(scroll);
  content->setObjectName("helpContent");
  content->setStyleSheet("QWidget#helpContent { background: transparent; }");
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(24, 20, 24, 24);
  column->setSpacing(12);
  scroll->setWidget(content);

  auto* header = new QHBoxLayout();
  auto* titles = new QVBoxLayout();
  auto* heading = new QLabel("Circuit Lab Help", content);
  heading->setStyleSheet("color: #f8fafc; font-size: 20px; font-weight: 700;");
  titles->addWidget(heading);
  auto* line = new QLabel("Learn how to build, connect and simulate circuits.", content);
  line->setStyleSheet("color: #94a3b8;");
  titles->addWidget(line);
  header->addLayout(titles, 1);
  auto* closeButton = new QToolButton(content);
  closeButton->setIcon(app::iconSet(app::Icon::Cross, QColor("#cbd5e1"), 18));
  closeButton->setToolTip("Close help");
  closeButton->setAccessibleName("Close help");
  closeButton->setProperty("kind", "close");
  // The close button goes through close(), so closed is emitted the same way as for Escape or an
  // outside click.
  connect(closeButton, &QToolButton::clicked, this, &HelpWindow::close);
  header->addWidget(closeButton, 0, Qt::AlignTop);
  column->addLayout(header);

  search_ = new QLineEdit(content);
  search_->setPlaceholderText("Search help...");
  search_->setAccessibleName("Search help");
  search_->addAction(app::iconSet(app::Icon::Search, QColor("#64748b"), 16),
                     QLineEdit::LeadingPosition);
  // Every edit of the search text rebuilds the topic list.
  connect(search_, &QLineEdit::textChanged, this, &HelpWindow::rebuild);
  column->addWidget(search_);

  // Only this layout is rebuilt; header, search box and trouble box are built once.
  topics_ = new QVBoxLayout();
  topics_->setSpacing(8);
  column->addLayout(topics_);

  auto* trouble = new QFrame(content);
  trouble->setObjectName("helpTrouble");
  trouble->setStyleSheet(
      "QFrame#helpTrouble { background: #0b1321; border: 1px solid #1e293b; border-radius: 10px; "
      "}");
  auto* troubleColumn = new QVBoxLayout(trouble);
  troubleColumn->setContentsMargins(14, 10, 14, 12);
  auto* troubleTitle = new QLabel("Still having trouble?", trouble);
  troubleTitle->setStyleSheet("color: #f1f5f9; font-weight: 700;");
  troubleColumn->addWidget(troubleTitle);
  troubleColumn->addWidget(
      bodyText("Check your component connections, power path, polarity and "
               "simulation state before troubleshooting individual components.",
               trouble));
  column->addWidget(trouble);
  column->addStretch(1);
  // Fills the topics once at construction.
  rebuild();
}

void HelpWindow::open() {
  // Clearing a non-empty search already rebuilds through textChanged with the old open topic; the
  // rebuild below runs after openIndex_ is reset, so the first topic opens.
  search_->clear();
  openIndex_ = 0;
  rebuild();
  // Covers the whole parent as an overlay; without a parent the geometry is left as it is.
  if (parentWidget()) setGeometry(parentWidget()->rect());
  show();
  raise();
  // Focus goes to the search box so typing filters at once.
  search_->setFocus();
}

void HelpWindow::close() {
  // A hidden window ignores the call, so closed is emitted once per showing.
  if (!isVisible()) return;
  hide();
  emit closed();
}

QStringList HelpWindow::shownTopics() const { return shown_; }

void HelpWindow::toggleTopic(int index) {
  // Clicking the open topic closes it (-1, none open); any other index opens that topic alone.
  openIndex_ = openIndex_ == index ? -1 : index;
  rebuild();
}

void HelpWindow::rebuild() {
  app::clearLayout(topics_);
  shown_.clear();
  QWidget* host = topics_->parentWidget();
  // Both sides are lowered, so the match ignores case and covers titles only: "power" shows "Power
  // and Ground".
  const QString needle = search_->text().toLower();
  for (const Topic& topic : topics()) {
    if (!topic.title.toLower().contains(needle)) continue;
    // index counts only shown topics, so openIndex_ is a position in the filtered list: with
    // openIndex_ 0 and the search "short", "Short Circuits and Overcurrent" is index 0 and opens.
    const int index = int(shown_.size());
    shown_ << topic.title;
    const bool open = index == openIndex_;
    auto* frame = new QFrame(host);
    frame->setObjectName("helpTopic");
    frame->setStyleSheet(
        QString("QFrame#helpTopic { background: %1; border: 1px solid %2; border-radius: 10px; }")
            .arg(open ? "#111c31" : "#0b1321", open ? "#1e3a8a" : "#1e293b"));
    auto* inner = new QVBoxLayout(frame);
    // Extra bottom margin under an open topic's body.
    inner->setContentsMargins(4, 4, 4, open ? 12 : 4);
    inner->setSpacing(8);
    auto* head = new QToolButton(frame);
    head->setText(topic.title);
    // The icon colour follows the open state.
    head->setIcon(QIcon(topicIcon(topic, open ? QColor("#60a5fa") : QColor("#94a3b8"))));
    head->setIconSize(QSize(18, 18));
    head->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    head->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    head->setCheckable(true);
    // Checked while the topic is open; the click itself goes to toggleTopic.
    head->setChecked(open);
    head->setAccessibleName(topic.title);
    head->setStyleSheet(
        "QToolButton { background: transparent; border: none; padding: 8px 10px; color: #f1f5f9;"
        "font-weight: 600; text-align: left; } QToolButton:focus { color: #93c5fd; }");
    // index is captured by value, fixed to this topic's position when the list was built.
    connect(head, &QToolButton::clicked, this, [this, index] { toggleTopic(index); });
    inner->addWidget(head);
    if (open) {
      auto* body = new QVBoxLayout();
      body->setContentsMargins(14, 0, 14, 0);
      body->setSpacing(6);
      // Only the open topic's blocks become widgets.
      for (const Block& block : topic.blocks) addBlock(block, body, frame);
      inner->addLayout(body);
    }
    topics_->addWidget(frame);
  }
  // No title matched the search.
  if (shown_.isEmpty()) {
    auto* none = new QLabel("No help topics found.", host);
    none->setStyleSheet("color: #94a3b8;");
    topics_->addWidget(none);
  }
}

void HelpWindow::placeCard() {
  // The card is at most kMaxWidth wide and keeps at least 16 px on each side when the window is
  // narrower.
  const int w = std::min(kMaxWidth, width() - 32);
  // 90% of the height, centred, leaves 5% above and below.
  const int h = int(height() * 0.9);  // the topics scroll inside
  card_->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
}

void HelpWindow::resizeEvent(QResizeEvent*) { placeCard(); }

void HelpWindow::paintEvent(QPaintEvent*) {
  // A translucent fill dims whatever lies under the overlay.
  QPainter(this).fillRect(rect(), QColor(2, 6, 23, 170));
}

// Escape closes the window in either view (the workbench's own shortcuts close it as well).
void HelpWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  // Other keys get the default handling.
  QWidget::keyPressEvent(event);
}

void HelpWindow::mousePressEvent(QMouseEvent* event) {
  // Accepted so the press never reaches the widgets under the overlay.
  event->accept();
  // Presses on the card that no child takes arrive here too and fall inside its geometry, so only
  // a press on the dimmed area closes.
  if (!card_->geometry().contains(event->position().toPoint())) close();
}

}  // namespace vw::lab
