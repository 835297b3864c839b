// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/learn_page.h"

#include "widgets/card_grid.h"
#include "widgets/ui_kit.h"

namespace vw::app {

// A function-local static, built once on first call and shared by every caller; its order is the
// order of the cards on the page.
const std::vector<GuidedLab>& guidedLabs() {
  static const std::vector<GuidedLab> labs = {
      {"led-blink", "LED Blink Basics", "Beginner", 10,
       "Wire an LED with a series resistor and control it with a switch."},
      {"rc-lpf", "RC Low-Pass Filter", "Beginner", 15,
       "See how R and C form a simple frequency-dependent divider."},
      {"dc-motor", "DC Motor + SCR Latch", "Intermediate", 25,
       "Trigger an SCR with a gate pulse and keep a motor running via holding current."},
      {"battery", "Voltage Limits & Warnings", "Intermediate", 20,
       "Explore supply ratings and what the simulator flags as warnings."},
  };
  return labs;
}

LearnPage::LearnPage(PageContext& context, QWidget* parent)
    : WorkspacePage(context, "Learn", "Guided labs that open in the 3D breadboard editor.",
                    parent) {
  QList<QWidget*> cards;
  for (const GuidedLab& lab : guidedLabs()) {
    auto* open = new PageButton("Open lab", ButtonKind::Primary, Icon::Play);
    // The object name, such as "open-led-blink", gives each button a stable name that tests can
    // look up.
    open->setObjectName("open-" + lab.id);
    connect(open, &QPushButton::clicked, this,
            [this, id = lab.id] { context_.router.navigate("/editor/" + id); });
    cards << makeTileCard(
        Icon::BookOpen, QColor(0x3b, 0x82, 0xf6), lab.title,
        {lab.level + " \u00b7 ~" + QString::number(lab.minutes) + " min", lab.summary}, open);
  }
  auto* grid = new CardGrid({{768, 2}}, this);
  grid->setCards(cards);
  body()->addWidget(grid);
}

}  // namespace vw::app
