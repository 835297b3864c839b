// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/templates_page.h"

#include "model/samples.h"
#include "model/workspace_store.h"
#include "widgets/card_grid.h"
#include "widgets/ui_kit.h"

namespace vw::app {

const std::vector<CircuitTemplate>& circuitTemplates() {
  static const std::vector<CircuitTemplate> templates = {
      {"led-blink", "LED + Resistor", "Classic series LED lab with switch control."},
      {"rc-lpf", "RC Filter", "Passive low-pass building block."},
      {"dc-motor", "Motor Driver (SCR)", "Gate-triggered SCR holding a DC motor on."},
      {"blank", "Blank Breadboard", "Empty board \u2014 place any components from the palette."},
  };
  return templates;
}

std::string createProjectFromTemplate(WorkspaceStore& workspace, const QString& templateId) {
  const auto found = std::find_if(circuitTemplates().begin(), circuitTemplates().end(),
                                  [&](const CircuitTemplate& t) { return t.id == templateId; });
  if (found == circuitTemplates().end() || found->id == "blank")
    return workspace.createProject("Blank Breadboard").id;
  // A fresh copy of the pattern's circuit, so the new project never shares the sample's.
  const std::string id = workspace.createProject(found->name.toStdString()).id;
  for (const SampleProject& sample : makeSampleProjects())
    if (sample.id == templateId.toStdString()) workspace.saveCircuit(id, sample.circuit);
  return id;
}

TemplatesPage::TemplatesPage(PageContext& context, QWidget* parent)
    : WorkspacePage(context, "Templates", "Start from a known circuit pattern or a blank board.",
                    parent) {
  QList<QWidget*> cards;
  for (const CircuitTemplate& entry : circuitTemplates()) {
    auto* use = new PageButton("Use template", ButtonKind::Secondary, Icon::Plus);
    use->setObjectName("use-" + entry.id);
    connect(use, &QPushButton::clicked, this, [this, id = entry.id] {
      const std::string projectId = createProjectFromTemplate(context_.app.workspace, id);
      context_.router.navigate("/editor/" + QString::fromStdString(projectId));
    });
    cards << makeTileCard(Icon::Templates, QColor(0x8b, 0x5c, 0xf6), entry.name,
                          {entry.description}, use);
  }
  auto* grid = new CardGrid({{640, 2}, {1024, 3}}, this);
  grid->setCards(cards);
  body()->addWidget(grid);
}

}  // namespace vw::app
