// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/templates_page.h"

#include <functional>

#include "model/samples.h"
#include "pages/arduino_examples.h"
#include "model/workspace_store.h"
#include "widgets/card_grid.h"
#include "widgets/ui_kit.h"

namespace vw::app {

// Built once, on the first call; the order here is the order of the cards on the page.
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
  // An unknown id and "blank" both produce an empty project named "Blank Breadboard".
  if (found == circuitTemplates().end() || found->id == "blank")
    return workspace.createProject("Blank Breadboard").id;
  // A fresh copy of the pattern's circuit, so the new project never shares the sample's.
  const std::string id = workspace.createProject(found->name.toStdString()).id;
  // Looks up the sample whose id equals the template id and saves its circuit into the new
  // project. If no sample matches, the project keeps its name but gets no copied circuit. All
  // samples are rebuilt on each call.
  for (const SampleProject& sample : makeSampleProjects())
    if (sample.id == templateId.toStdString()) workspace.saveCircuit(id, sample.circuit);
  return id;
}

// Builds two card grids with the same card shape: circuit templates first, then Arduino examples.
// Each card's button creates a project and opens it in the editor.
TemplatesPage::TemplatesPage(PageContext& context, QWidget* parent)
    : WorkspacePage(context, "Templates", "Start from a known circuit pattern or a blank board.",
                    parent) {
  // A card whose button makes a new project and opens it in the lab.
  auto card = [this](Icon icon, const QColor& accent, const QString& name,
                     const QString& description, const QString& action, const QString& id,
                     std::function<std::string()> create) {
    auto* use = new PageButton(action, ButtonKind::Secondary, Icon::Plus);
    // Each button gets a distinct name from its id, e.g. "use-rc-lpf".
    use->setObjectName("use-" + id);
    // create() runs on every click, so each click makes another new project and then navigates to
    // "/editor/<id>".
    connect(use, &QPushButton::clicked, this, [this, create = std::move(create)] {
      context_.router.navigate("/editor/" + QString::fromStdString(create()));
    });
    return makeTileCard(icon, accent, name, {description}, use);
  };
  auto addGrid = [this](const QList<QWidget*>& cards) {
    auto* grid = new CardGrid({{640, 2}, {1024, 3}}, this);
    grid->setCards(cards);
    body()->addWidget(grid);
  };
  WorkspaceStore& workspace = context_.app.workspace;

  QList<QWidget*> patterns;
  // The template id is copied into each creator, so every card creates its own template.
  for (const CircuitTemplate& entry : circuitTemplates())
    patterns << card(Icon::Templates, QColor(0x8b, 0x5c, 0xf6), entry.name, entry.description,
                     "Use template", entry.id,
                     [&workspace, id = entry.id] { return createProjectFromTemplate(workspace, id); });
  addGrid(patterns);

  // Ready projects with a circuit and a sketch, opened as new projects like the patterns above.
  body()->addSpacing(18);
  // Heading and caption for the second grid.
  body()->addWidget(makeText("Arduino examples", "title", this));
  body()->addWidget(makeText("A circuit and its sketch, ready to power on and run.", "muted", this));
  QList<QWidget*> examples;
  for (const ArduinoExample& example : arduinoExamples())
    examples << card(Icon::Chip, QColor(0x10, 0xb9, 0x81), example.name, example.description,
                     "Use example", example.id,
                     [&workspace, &example] { return createProjectFromExample(workspace, example); });
  addGrid(examples);
}

}  // namespace vw::app
